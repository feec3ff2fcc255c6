#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : m_Name(std::move(name)), m_SampleRate(sampleRate), m_Channels(channels), m_Samples(std::move(samples)) {
    if (channels < 1 || channels > 2)
        throw AudioError(m_Name + ": clips have one or two channels, not " + std::to_string(channels));
    if (sampleRate <= 0) throw AudioError(m_Name + ": sample rate must be positive");
    m_Frames = static_cast<std::int64_t>(m_Samples.size()) / channels;
    m_Samples.resize(static_cast<std::size_t>(m_Frames * channels));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError(path + ": cannot open sound file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioError(path + ": read error");
    auto clip = FromWavBytes(path, bytes);
    if (!name.empty()) clip->m_Name = name;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        throw AudioError(name + ": not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    std::uint16_t channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = b + pos;
        const std::uint32_t chunkSize = ReadU32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16)
                throw AudioError(name + ": torn WAV file (format chunk cut short)");
            std::uint16_t format = ReadU16(b + body);
            channels = ReadU16(b + body + 2);
            rate = ReadU32(b + body + 4);
            blockAlign = ReadU16(b + body + 12);
            bits = ReadU16(b + body + 14);
            if (format == kFormatExtensible) {
                // The sub-format GUID starts with the plain format code.
                if (chunkSize < 40 || available < 40)
                    throw AudioError(name + ": torn WAV file (format chunk cut short)");
                format = ReadU16(b + body + 24);
            }
            if (format != kFormatPcm)
                throw AudioError(name + ": unsupported WAV encoding " + std::to_string(format) +
                                 " (only 16-bit PCM is played)");
            if (bits != 16)
                throw AudioError(name + ": unsupported WAV sample size of " + std::to_string(bits) +
                                 " bits (only 16-bit PCM is played)");
            if (channels != 1 && channels != 2)
                throw AudioError(name + ": unsupported WAV channel count " + std::to_string(channels) +
                                 " (mono or stereo only)");
            if (rate < 8000 || rate > 192000)
                throw AudioError(name + ": unsupported WAV sample rate " + std::to_string(rate) + " Hz");
            if (blockAlign != channels * 2) throw AudioError(name + ": inconsistent WAV block alignment");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw AudioError(name + ": WAV data chunk comes before its format chunk");
            if (chunkSize > available)
                throw AudioError(name + ": torn WAV file (data chunk declares " + std::to_string(chunkSize) +
                                 " bytes, only " + std::to_string(available) + " present)");
            const std::size_t frames = chunkSize / blockAlign;
            if (frames == 0) throw AudioError(name + ": WAV file holds no samples");
            std::vector<float> samples(frames * channels);
            const std::uint8_t* s = b + body;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                auto v = static_cast<std::int16_t>(ReadU16(s + 2 * i));
                samples[i] = static_cast<float>(v) / 32768.0f;
            }
            return std::make_shared<AudioClip>(name, static_cast<int>(rate), channels, std::move(samples));
        }
        // Chunks are padded to an even size; a chunk running past the end
        // ends the walk (checked before adding, so no size can wrap).
        if (chunkSize >= available) break;
        pos = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat) throw AudioError(name + ": WAV file has no format chunk");
    throw AudioError(name + ": WAV file has no data chunk (torn file?)");
}

std::vector<std::uint8_t> EncodeWav16(int sampleRate, int channels,
                                      const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}
