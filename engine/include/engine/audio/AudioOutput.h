#pragma once
// The main thread's side of sound: voice slots with their settings, the
// listener, the mixer and the backend. Setters only record; Update (once a
// frame) works out spatial gains and hands changes to the mixing thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/core/Math.h"

class AudioClip;

enum class AudioBackendKind { Silent, Sdl, SdlOrSilent };

struct VoiceId {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    bool Valid() const { return slot != UINT32_MAX; }
};

// What a voice is doing, for tests and debugging.
struct VoiceInfo {
    VoiceId id;
    std::string clip;
    std::string group;
    float time = 0.0f;
    float gain = 0.0f;  // volume x group gain x distance gain
    float peak = 0.0f;  // measured in the last mixed block
    bool loop = false;
};

class AudioOutput {
public:
    static constexpr int kDefaultVoices = 256;

    // SdlOrSilent falls back to the silent backend when SDL cannot open a device.
    explicit AudioOutput(AudioBackendKind kind = AudioBackendKind::Silent, int maxVoices = kDefaultVoices,
                         int silentSampleRate = 48000);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    const char* BackendName() const { return m_Backend->Name(); }
    bool IsRealtime() const { return m_Backend->IsRealtime(); }
    // Why SDL was not used, when it fell back (empty otherwise).
    const std::string& FallbackReason() const { return m_FallbackReason; }
    int SampleRate() const { return m_Renderer.OutputRate(); }

    AudioMixer& Mixer() { return m_Mixer; }
    const AudioMixer& Mixer() const { return m_Mixer; }

    // An invalid id when every slot is taken.
    VoiceId CreateVoice();
    void ReleaseVoice(VoiceId v);
    bool IsValid(VoiceId v) const;
    int VoicesInUse() const { return m_InUse; }

    void SetClip(VoiceId v, std::shared_ptr<const AudioClip> clip);  // stops the voice
    const std::shared_ptr<const AudioClip>& Clip(VoiceId v) const;
    void Play(VoiceId v);  // from the time set while stopped, else from the start
    void Stop(VoiceId v);
    bool IsPlaying(VoiceId v) const;
    float GetTime(VoiceId v) const;  // seconds into the clip
    void SetTime(VoiceId v, float seconds);

    void SetVolume(VoiceId v, float volume);
    void SetPitch(VoiceId v, float pitch);
    void SetLoop(VoiceId v, bool loop);
    void SetGroup(VoiceId v, int group);
    // blend 0 = flat, 1 = fully positional; gain falls as min / distance
    // between the two distances and holds beyond the maximum.
    void SetSpatial(VoiceId v, float blend, float minDistance, float maxDistance);
    void SetPosition(VoiceId v, const Vec3& position);
    void SetListener(const Vec3& position, const Vec3& right);

    // Main thread, once a frame, with the frame's game-time step.
    void Update(float gameDeltaTime);

    float VoiceGain(VoiceId v) const;
    float VoicePeak(VoiceId v) const;
    float OutputPeak() const { return m_Renderer.OutputPeak(); }
    std::vector<VoiceInfo> PlayingVoices() const;

    // Left/right gains of a voice for a listener (exposed for tests).
    static void SpatialGains(float blend, float minDistance, float maxDistance, const Vec3& source,
                             const Vec3& listener, const Vec3& listenerRight, float& left, float& right);

private:
    struct Slot {
        bool used = false;
        std::uint32_t generation = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f, pitch = 1.0f;
        bool loop = false;
        int group = 0;
        float blend = 0.0f, minDistance = 1.0f, maxDistance = 500.0f;
        Vec3 position{0.0f};
        bool playing = false;
        std::uint32_t serial = 0;
        float startTime = 0.0f;  // where the next Play starts / the last requested position
        VoiceCommand sent;       // last settings handed over
        bool dirty = false;
    };
    Slot* Find(VoiceId v);
    const Slot* Find(VoiceId v) const;
    VoiceCommand Settings(const Slot& s, std::uint32_t slot) const;
    void Send(const VoiceCommand& c);
    void Retire(std::shared_ptr<const AudioClip> clip);
    void RefreshEnded(Slot& s, std::uint32_t index);

    AudioMixer m_Mixer;
    AudioRenderer m_Renderer;
    std::unique_ptr<AudioBackend> m_Backend;
    std::string m_FallbackReason;
    std::vector<Slot> m_Slots;
    int m_InUse = 0;
    std::deque<VoiceCommand> m_Backlog;
    std::uint64_t m_Issued = 0;
    std::uint32_t m_NextSerial = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const AudioClip>>> m_Graveyard;
    Vec3 m_ListenerPosition{0.0f};
    Vec3 m_ListenerRight{1.0f, 0.0f, 0.0f};
};
