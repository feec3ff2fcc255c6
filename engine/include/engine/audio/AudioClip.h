#pragma once
// A decoded sound: interleaved float samples (-1..1), mono or stereo.
// Clips are immutable once made, so the mixing thread may read them freely
// while the main thread holds them alive.
//
// Files are decoded by the standard readers (SDL's WAV loader, stb_vorbis
// for Ogg Vorbis) and converted once, at load, by SDL's audio stream to the
// mixer's own format: 32-bit float at kMixRate, so a voice at pitch 1 steps
// one clip frame per output frame. WAV files of three to eight channels are
// mixed down to stereo; more channels, and Ogg files of more than two
// (stb_vorbis decodes libvorbis's surround coupling wrongly), are refused.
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
    // The rate the mixer runs at and every loaded clip is converted to.
    static constexpr int kMixRate = 48000;
    // Sample rates and channel counts a file may have.
    static constexpr int kMinFileRate = 8000;
    static constexpr int kMaxFileRate = 192000;
    static constexpr int kMaxFileChannels = 8;
    // Clips are decoded whole at load (a minute of stereo is 23 MB), so
    // longer files are refused rather than filling the memory.
    static constexpr double kMaxSeconds = 300.0;

    // A clip of samples already in memory (tools, tests, generated sounds),
    // kept at the rate given.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // A sound file by its ending: ".ogg" is Ogg Vorbis, anything else WAV.
    // Throws AudioError for files that cannot be opened or played, and for
    // torn ones. The clip is named `name`, or after the path when none is given.
    static std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& name = "");
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, const std::string& name = "");
    static std::shared_ptr<AudioClip> LoadOgg(const std::string& path, const std::string& name = "");
    // Every WAV encoding SDL reads: 8-bit unsigned, 16, 24 and 32-bit
    // integer, 32-bit float, A-law, mu-law, IMA and MS ADPCM.
    static std::shared_ptr<AudioClip> FromWavBytes(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes);
    static std::shared_ptr<AudioClip> FromOggBytes(const std::string& name,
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
