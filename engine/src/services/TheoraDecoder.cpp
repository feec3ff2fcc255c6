/*
 * Decodes the Theora stream of an Ogg file held in memory into RGBA pictures. Open finds the
 * stream, reads its headers and creates the decoder; Next then takes one packet and converts the
 * decoded planes into the caller's image. Both pull packets through NextPacket, which feeds in
 * pages of the chosen stream until a packet is complete. The library's state lives in State, which
 * Open replaces, so opening again starts from the beginning.
 */
#include "engine/services/TheoraDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>

struct TheoraDecoder::State {
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool streamOpen = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    ogg_packet pending{};
    bool hasPending = false;
    bool haveFrame = false;
    bool inputDone = false;

    State() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamOpen) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    // The next page of the file, or false at its end.
    bool NextPage(ogg_page& page) {
        // The first pass finds the sync buffer empty, fills it with the file and tries again; once
        // inputDone is set, a further failure means no page is left.
        while (ogg_sync_pageout(&sync, &page) != 1) {
            if (inputDone) return false;
            // The whole file is in memory: hand it over at once.
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(data->size()));
            if (!buffer) return false;
            std::memcpy(buffer, data->data(), data->size());
            ogg_sync_wrote(&sync, static_cast<long>(data->size()));
            inputDone = true;
        }
        return true;
    }
};

namespace {
std::uint8_t Clamp8(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

TheoraDecoder::TheoraDecoder() : m_State(std::make_unique<State>()) {}
TheoraDecoder::~TheoraDecoder() = default;

int TheoraDecoder::Width() const { return static_cast<int>(m_State->info.pic_width); }
int TheoraDecoder::Height() const { return static_cast<int>(m_State->info.pic_height); }
double TheoraDecoder::FramesPerSecond() const {
    const th_info& i = m_State->info;
    return i.fps_denominator ? static_cast<double>(i.fps_numerator) / i.fps_denominator : 0.0;
}

// `out` must point to an ogg_packet. The packet's bytes stay in the stream's buffers, so they must
// be used before the next call.
bool TheoraDecoder::NextPacket(void* out) {
    State& s = *m_State;
    auto* packet = static_cast<ogg_packet*>(out);
    if (s.hasPending) {
        *packet = s.pending;
        s.hasPending = false;
        return true;
    }
    while (ogg_stream_packetout(&s.stream, packet) != 1) {
        ogg_page page;
        // Pages of other streams, such as sound, are dropped by their serial number.
        do {
            if (!s.NextPage(page)) return false;
        } while (ogg_page_serialno(&page) != s.stream.serialno);
        ogg_stream_pagein(&s.stream, &page);
    }
    return true;
}

bool TheoraDecoder::Open(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string& error) {
    m_State = std::make_unique<State>();
    State& s = *m_State;
    if (!data || data->empty()) {
        error = "the video is empty";
        return false;
    }
    s.data = std::move(data);
    // The first pages open the file's streams; find the Theora one.
    ogg_page page;
    while (!s.streamOpen) {
        // Ogg puts the opening pages of all streams before any other page, so the first page
        // without that mark ends the search.
        if (!s.NextPage(page) || !ogg_page_bos(&page)) {
            error = "the video holds no Theora stream";
            return false;
        }
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&test, &packet) == 1 &&
            th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
            // The stream state, with the buffers it points to, now belongs to State, so `test` is
            // not cleared on this path.
            std::memcpy(&s.stream, &test, sizeof test);
            s.streamOpen = true;
        } else {
            ogg_stream_clear(&test);
        }
    }
    // The remaining headers; the first data packet is kept for Next.
    for (;;) {
        ogg_packet packet;
        if (!NextPacket(&packet)) {
            error = "the video's headers are cut short";
            return false;
        }
        // A result above zero means a header was consumed, below zero an error, and zero that this
        // packet is already video data.
        int r = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
        if (r > 0) continue;
        if (r < 0) {
            error = "the video's headers are damaged";
            return false;
        }
        s.pending = packet;
        s.hasPending = true;
        break;
    }
    // The size is bounded because Next allocates four bytes a pixel: 4096 x 4096 comes to 64 MiB.
    // A zero rate would leave callers without frame timing.
    if (s.info.pic_width == 0 || s.info.pic_height == 0 || s.info.pic_width > 4096 ||
        s.info.pic_height > 4096 || s.info.fps_numerator == 0 || s.info.fps_denominator == 0) {
        error = "the video's size or frame rate cannot be used";
        return false;
    }
    s.decoder = th_decode_alloc(&s.info, s.setup);
    if (!s.decoder) {
        error = "the video's decoder could not start";
        return false;
    }
    return true;
}

TheoraDecoder::Result TheoraDecoder::Next(ImageData& out, std::string& error) {
    State& s = *m_State;
    if (!s.decoder) {
        error = "the video is not open";
        return Result::Error;
    }
    ogg_packet packet;
    if (!NextPacket(&packet)) return Result::End;
    ogg_int64_t granule = 0;
    int r = th_decode_packetin(s.decoder, &packet, &granule);
    // A repeated frame skips the conversion, so the caller must pass the same, unchanged `out`
    // each time. Before any picture has been converted the planes are read instead.
    if (r == TH_DUPFRAME && s.haveFrame) return Result::Frame;  // `out` still holds it
    if (r != 0 && r != TH_DUPFRAME) {
        error = "a video frame is damaged";
        return Result::Error;
    }
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(s.decoder, planes) != 0) {
        error = "a video frame could not be read";
        return Result::Error;
    }
    const th_info& i = s.info;
    const int w = static_cast<int>(i.pic_width), h = static_cast<int>(i.pic_height);
    // The planes cover the whole coded frame; the visible picture starts at this offset inside it.
    const int px = static_cast<int>(i.pic_x), py = static_cast<int>(i.pic_y);
    // Chroma planes may be half the width or height of the picture.
    const int cxShift = planes[1].width < planes[0].width ? 1 : 0;
    const int cyShift = planes[1].height < planes[0].height ? 1 : 0;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const unsigned char* yr = planes[0].data + static_cast<std::ptrdiff_t>(py + y) * planes[0].stride;
        const unsigned char* ur =
            planes[1].data + static_cast<std::ptrdiff_t>((py + y) >> cyShift) * planes[1].stride;
        const unsigned char* vr =
            planes[2].data + static_cast<std::ptrdiff_t>((py + y) >> cyShift) * planes[2].stride;
        std::uint8_t* o = &out.pixels[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            // BT.601, video range: the encoder's inverse.
            int c = (yr[px + x] - 16) * 298;
            // Chroma is indexed after adding the picture offset: with halved width, offset 3 and x
            // = 1 read column 4 >> 1 = 2.
            int d = ur[(px + x) >> cxShift] - 128;
            int e = vr[(px + x) >> cxShift] - 128;
            // Fixed point with 8 fraction bits; adding 128 rounds to nearest. Y 81, U 90, V 240
            // give c 19370, d -38, e 112: red is 65306 >> 8 = 255, green 2 >> 8 = 0, and blue -110
            // >> 8 = -1, which Clamp8 lifts to 0.
            o[0] = Clamp8((c + 409 * e + 128) >> 8);
            o[1] = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
            o[2] = Clamp8((c + 516 * d + 128) >> 8);
            o[3] = 255;
            o += 4;
        }
    }
    s.haveFrame = true;
    return Result::Frame;
}
