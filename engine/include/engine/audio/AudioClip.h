#pragma once
// A decoded sound: interleaved float samples (-1..1) at the file's own rate.
// Clips are immutable once made, so the mixing thread may read them freely
// while the main thread holds them alive.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised for files we cannot play; the text names the file and the fault.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // 16-bit PCM WAV, mono or stereo, 8..192 kHz. Throws AudioError otherwise,
    // and for torn files (a data chunk shorter than it says).
    // The clip is named `name`, or after the path when none is given.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, const std::string& name = "");
    static std::shared_ptr<AudioClip> FromWavBytes(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes);

    const std::string& Name() const { return m_Name; }
    int SampleRate() const { return m_SampleRate; }
    int Channels() const { return m_Channels; }
    std::int64_t Frames() const { return m_Frames; }
    // Length in seconds.
    float Length() const {
        return m_SampleRate > 0 ? static_cast<float>(static_cast<double>(m_Frames) / m_SampleRate) : 0.0f;
    }
    const float* Data() const { return m_Samples.data(); }
    float Sample(std::int64_t frame, int channel) const {
        return m_Samples[static_cast<std::size_t>(frame * m_Channels + channel)];
    }

private:
    std::string m_Name;
    int m_SampleRate = 0;
    int m_Channels = 0;
    std::int64_t m_Frames = 0;
    std::vector<float> m_Samples;
};

// 16-bit PCM WAV bytes for interleaved samples (used by tools and tests).
std::vector<std::uint8_t> EncodeWav16(int sampleRate, int channels, const std::vector<std::int16_t>& samples);
