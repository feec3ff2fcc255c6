/*
 * Encodes mono samples into an Ogg Vorbis file. Samples enter libvorbis in chunks and come back as
 * blocks, then packets, which the Ogg stream gathers into pages for the file. The three header
 * packets must go first, and a final write of zero samples makes the encoder finish and mark the
 * last page. Encoder holds the library state through all of this, so an early return needs no
 * cleanup of its own.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

namespace {

void WritePage(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

// libvorbis's state for one stream, released on every way out.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Tells the destructor whether dsp, block and stream were set up. It is still false when the
    // encoder rejects the settings, and then only info and comment are cleared.
    bool analysing = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // Clears in reverse order of setup: the block refers to dsp, and dsp to info, so each goes
    // before what it relies on.
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

}  // namespace

// Returns false when libvorbis refuses the rate or quality, the file can't be opened, a write has
// failed, or no end-of-stream page came out. A failure after opening can leave a partial file
// behind.
bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0) return false;
    vorbis_comment_add_tag(&e.comment, "ENCODER", "sfxgen");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    ogg_stream_init(&e.stream, 0x48617448);  // fixed: files regenerate byte for byte
    e.analysing = true;

    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers get pages of their own, so audio starts on a fresh page.
    while (ogg_stream_flush(&e.stream, &page) != 0) WritePage(out, page);

    constexpr std::size_t kChunk = 1024;
    std::size_t at = 0;
    bool ended = false;
    // Makes one pass more than there are chunks: 2500 samples go in as 1024, 1024, 452 and then 0,
    // which ends the stream. An empty sound goes straight to that last step.
    for (bool last = false; !last;) {
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
            last = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + n),
                      buffer[0]);
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            at += n;
        }
        // The encoder collects samples until a block is full, so one chunk may yield no block or
        // several; all that are ready are drained before more samples go in.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                // Pages come out when enough data has gathered, and the end-of-stream packet
                // forces out the rest, so no flush is needed after the loop.
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    WritePage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    return ended && static_cast<bool>(out);
}
