/*
 * Builds clips from sound files and writes 16-bit PCM WAV data. Load picks the decoder by file
 * ending, and the loaders read the whole file into memory before handing the bytes to FromWavBytes
 * or FromOggBytes. Failures to open or read a file, and bad clip parameters, are thrown as
 * AudioError.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// Lowest byte first, as WAV needs on any machine: 0x11223344 goes out as 44 33 22 11.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::vector<std::uint8_t> ReadSoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError(path + ": cannot open sound file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioError(path + ": read error");
    return bytes;
}

// Ignores case, so "Song.OGG" counts. The lambda takes unsigned char because tolower is undefined
// for negative values.
bool EndsWithOgg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".ogg";
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : m_Name(std::move(name)), m_SampleRate(sampleRate), m_Channels(channels), m_Samples(std::move(samples)) {
    // Must come before the division by channels below.
    if (channels < 1 || channels > 2)
        throw AudioError(m_Name + ": clips have one or two channels, not " + std::to_string(channels));
    if (sampleRate <= 0) throw AudioError(m_Name + ": sample rate must be positive");
    // A trailing part of a frame is dropped: 5 stereo samples give 2 frames and are cut to 4.
    m_Frames = static_cast<std::int64_t>(m_Samples.size()) / channels;
    m_Samples.resize(static_cast<std::size_t>(m_Frames * channels));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, const std::string& name) {
    // Any ending other than .ogg is read as WAV.
    return EndsWithOgg(path) ? LoadOgg(path, name) : LoadWav(path, name);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, const std::string& name) {
    // Decoded under the path, so errors name the file; the given name replaces it only on success.
    auto clip = FromWavBytes(path, ReadSoundFile(path));
    if (!name.empty()) clip->m_Name = name;  // not shared with anyone yet
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadOgg(const std::string& path, const std::string& name) {
    auto clip = FromOggBytes(path, ReadSoundFile(path));
    if (!name.empty()) clip->m_Name = name;
    return clip;
}

std::vector<std::uint8_t> EncodeWav16(int sampleRate, int channels,
                                      const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The header is 44 bytes. The RIFF size leaves out its own first 8, hence 36 + dataBytes: 200
    // samples make 400 data bytes, a size of 436 and a file of 444.
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}
