#pragma once
// The mixing core. It runs wherever the backend calls Render (SDL's audio
// thread, or the main thread for the silent backend). Voices are fixed slots;
// the main thread changes them only through commands on a lock-free queue and
// reads their progress back through atomics.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SpscQueue.h"

class AudioClip;
class AudioMixer;

struct VoiceCommand {
    enum class Type : std::uint8_t { Play, Stop, Update, Seek };
    Type type = Type::Update;
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;         // Play / Seek: identifies this play-through
    const AudioClip* clip = nullptr;  // Play
    double position = 0.0;            // Play / Seek: start frame in the clip
    float volume = 1.0f;
    float pitch = 1.0f;
    float gainLeft = 1.0f;  // spatial gains, worked out on the main thread
    float gainRight = 1.0f;
    int group = 0;
    bool loop = false;
};

class AudioRenderer {
public:
    AudioRenderer(const AudioMixer& mixer, int maxVoices, std::size_t queueCapacity = 4096);

    int MaxVoices() const { return static_cast<int>(m_Voices.size()); }
    // Called before the first Render (by the backend that opened the output).
    void SetOutputRate(int sampleRate) { m_OutputRate = sampleRate; }
    int OutputRate() const { return m_OutputRate; }

    // Main thread. False when the queue is full (the caller keeps the command).
    bool Push(const VoiceCommand& command) { return m_Commands.TryPush(command); }

    // Mixing thread: applies queued commands, then writes `frames` stereo
    // float frames (interleaved) to `out`.
    void Render(float* out, int frames);

    // Read from any thread.
    std::uint64_t ProcessedCommands() const { return m_Processed.load(std::memory_order_acquire); }
    // Serial of the play-through that last reached its end by itself.
    std::uint32_t EndedSerial(int slot) const {
        return m_Feedback[static_cast<std::size_t>(slot)].ended.load(std::memory_order_acquire);
    }
    // Serial and frame position of the slot's current play-through.
    void Progress(int slot, std::uint32_t& serial, double& frame) const;
    // Peak absolute output of the voice in the last rendered block.
    float VoicePeak(int slot) const {
        return m_Feedback[static_cast<std::size_t>(slot)].peak.load(std::memory_order_relaxed);
    }
    float OutputPeak() const { return m_OutputPeak.load(std::memory_order_relaxed); }
    std::uint64_t RenderedFrames() const { return m_Rendered.load(std::memory_order_relaxed); }

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        bool playing = false;
        std::uint32_t serial = 0;
        double position = 0.0;
        float volume = 1.0f, pitch = 1.0f, gainLeft = 1.0f, gainRight = 1.0f;
        int group = 0;
        bool loop = false;
        // Gains applied at the end of the last block, ramped from to avoid clicks.
        float appliedLeft = 0.0f, appliedRight = 0.0f;
        bool fresh = true;
    };
    struct Feedback {
        std::atomic<std::uint64_t> progress{0};  // serial in the top 24 bits, frame*16 below
        std::atomic<std::uint32_t> ended{0};
        std::atomic<float> peak{0.0f};
    };
    void Apply(const VoiceCommand& c);
    void MixVoice(Voice& v, Feedback& fb, float* out, int frames);

    const AudioMixer& m_Mixer;
    std::vector<Voice> m_Voices;
    std::unique_ptr<Feedback[]> m_Feedback;
    SpscQueue<VoiceCommand> m_Commands;
    int m_OutputRate = 48000;
    std::atomic<std::uint64_t> m_Processed{0};
    std::atomic<float> m_OutputPeak{0.0f};
    std::atomic<std::uint64_t> m_Rendered{0};
};
