// Ogg Vorbis files through stb_vorbis, decoded whole at load. A walk over
// the Ogg pages first tells a torn file (a page cut short, no end-of-stream
// page) from one that is not Ogg at all.
#include <SDL.h>

#include <array>
#include <climits>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "audio/ClipConversion.h"
#include "engine/audio/AudioClip.h"

namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, MSB first, over
// the page with its checksum field read as zero.
std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size) {
    // Built once, on the first call. Each entry is the remainder of one byte after eight shifts:
    // for 1, seven shifts bring the bit to the top and the eighth leaves 0x04C11DB7.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes 22 to 25 hold the stored checksum, which was computed with them as zero.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// stb_vorbis trusts what it reads (a damaged file can crash it), and it
// does not check page checksums: every page is checked here first.
void CheckPages(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The fixed part of a page header. Its last byte, at offset 26, counts the segment sizes that
    // follow it.
    constexpr std::size_t kHeader = 27;
    const std::size_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    std::size_t pos = 0;
    bool ended = false;
    while (pos < size) {
        const std::size_t left = size - pos;
        // With fewer than 4 bytes left there is no full mark to compare, so the next test reports
        // the page as cut short.
        if (left >= 4 && std::memcmp(b + pos, "OggS", 4) != 0)
            throw AudioError(pos == 0
                                 ? name + ": not an Ogg file (no OggS page)"
                                 : name + ": damaged Ogg file (no page at byte " + std::to_string(pos) + ")");
        // The order matters: b[pos + 26] may only be read once 27 bytes are known to be there. The
        // second half does the same for the segment table that the loop below reads.
        if (left < kHeader || left < kHeader + b[pos + 26])
            throw AudioError(name + ": torn Ogg file (page at byte " + std::to_string(pos) + " cut short)");
        const std::size_t segments = b[pos + 26];
        std::size_t body = 0;
        // Each table byte is a segment's length, and the body is their sum: segments of 255 and 10
        // give a body of 265 and a page of 27 + 2 + 265 = 294 bytes.
        for (std::size_t i = 0; i < segments; ++i) body += b[pos + kHeader + i];
        if (left < kHeader + segments + body)
            throw AudioError(name + ": torn Ogg file (page at byte " + std::to_string(pos) + " cut short)");
        const std::size_t length = kHeader + segments + body;
        // Stored lowest byte first. The top byte is widened to unsigned before the shift, as a
        // promoted int could run into the sign bit.
        const std::uint32_t stored = static_cast<std::uint32_t>(b[pos + 22]) | (b[pos + 23] << 8) |
                                     (b[pos + 24] << 16) | (static_cast<std::uint32_t>(b[pos + 25]) << 24);
        if (PageCrc(b + pos, length) != stored)
            throw AudioError(name + ": damaged Ogg file (page at byte " + std::to_string(pos) +
                             " fails its checksum)");
        // Bit 0x04 marks the end of a stream. It is overwritten by each page, so what counts after
        // the loop is the last page of the file.
        ended = (b[pos + 5] & 0x04) != 0;
        pos += length;
    }
    // An empty file never enters the loop, and is told apart here before the missing end page
    // would call it torn.
    if (size == 0) throw AudioError(name + ": not an Ogg file (empty)");
    if (!ended) throw AudioError(name + ": torn Ogg file (no end-of-stream page)");
}

// Turns stb_vorbis codes into text for the errors below, both from opening and from decoding.
// Codes without a case fall to the general text.
const char* VorbisError(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "uses a feature stb_vorbis does not decode";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "unexpected end of file";
        case VORBIS_invalid_setup:
            return "invalid Vorbis setup header";
        case VORBIS_invalid_stream:
            return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern:
            return "missing Ogg page";
        case VORBIS_invalid_stream_structure_version:
            return "unknown Ogg version";
        case VORBIS_continued_packet_flag_invalid:
            return "bad continued-packet flag";
        case VORBIS_incorrect_stream_serial_number:
            return "mixed Ogg streams";
        case VORBIS_invalid_first_page:
            return "first page is not a Vorbis header (not Vorbis?)";
        case VORBIS_bad_packet_type:
            return "bad packet type";
        case VORBIS_cant_find_last_page:
            return "no last page";
        case VORBIS_ogg_skeleton_not_supported:
            return "Ogg skeleton streams are not played";
        default:
            return "decoding error";
    }
}

// Lets unique_ptr close the decoder on every way out, the throws included.
struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromOggBytes(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes) {
    // Has to run before stb_vorbis sees the bytes.
    CheckPages(name, bytes);
    // stb_vorbis_open_memory takes the length as an int, so a larger size would not survive the
    // cast.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw AudioError(name + ": Ogg file too large");
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis)
        throw AudioError(name + ": unsupported or damaged Ogg Vorbis file (" + VorbisError(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    // The rate is unsigned in stb_vorbis. Clamping it first keeps a huge value from turning
    // negative in the cast.
    const int rate = static_cast<int>(std::min<unsigned>(info.sample_rate, INT_MAX));
    CheckSoundFormat(name, "Ogg", channels, rate);
    // stb_vorbis mis-decodes the channel coupling libvorbis uses for
    // surround files (it is a known fault of the decoder), so Ogg files are
    // mono or stereo; surround sound comes as WAV.
    if (channels > 2)
        throw AudioError(name + ": unsupported Ogg channel count " + std::to_string(channels) +
                         " (Ogg Vorbis files are played in mono or stereo; surround files as WAV)");
    // Counted per channel, that is in frames, like limit and frames below.
    const std::size_t declared = stb_vorbis_stream_length_in_samples(vorbis.get());
    const auto limit = static_cast<std::size_t>(AudioClip::kMaxSeconds * rate);
    if (declared > limit)
        throw AudioError(name + ": Ogg file is longer than " +
                         std::to_string(static_cast<int>(AudioClip::kMaxSeconds)) + " s");

    std::vector<float> samples;
    // The declared length is only what the last page says: room for a
    // minute at most is taken on its word.
    samples.reserve(std::min<std::size_t>(declared, 60 * static_cast<std::size_t>(rate)) *
                    static_cast<std::size_t>(channels));
    // Room for 4096 frames in each round.
    std::vector<float> block(4096 * static_cast<std::size_t>(channels));
    std::size_t frames = 0;
    for (;;) {
        // Takes the buffer size in floats but returns frames per channel, so n must be multiplied
        // by channels to count floats: 1024 stereo frames fill 2048.
        const int n = stb_vorbis_get_samples_float_interleaved(vorbis.get(), channels, block.data(),
                                                               static_cast<int>(block.size()));
        if (n <= 0) break;
        frames += static_cast<std::size_t>(n);
        // Checked again on what is really decoded, since more frames may come than were declared,
        // and before the block is added, so samples never grows past the limit.
        if (frames > limit)
            throw AudioError(name + ": Ogg file is longer than " +
                             std::to_string(static_cast<int>(AudioClip::kMaxSeconds)) + " s");
        samples.insert(samples.end(), block.begin(), block.begin() + n * channels);
    }
    // The loop also ends when the decoder gives up early, so a shortfall against the declared
    // length is how a broken stream is noticed. Extra frames within the limit are accepted.
    if (frames < declared)
        throw AudioError(name + ": damaged Ogg Vorbis file (decoding stopped after " +
                         std::to_string(frames) + " of " + std::to_string(declared) +
                         " frames: " + VorbisError(stb_vorbis_get_error(vorbis.get())) + ")");
    // The size is passed in bytes, not samples, and the format is float in the machine's own byte
    // order, as stb_vorbis wrote it.
    return ConvertForMixer(name, "Ogg", AUDIO_F32SYS, channels, rate, samples.data(),
                           samples.size() * sizeof(float));
}
