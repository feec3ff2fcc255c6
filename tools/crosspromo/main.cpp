// crosspromo: makes the cross-promotion bundle for "Puddle Hop", our other
// game: a frog who hops from puddle to puddle. Every picture is drawn here
// from shapes (the end card's background, the icon, and the frames of a four
// second promotional video, encoded as Theora in Ogg), then packed with the
// bundle's template into one bundle file. The same run gives the same file.
//   crosspromo <output file>
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Painter.h"
#include "engine/services/AssetBundle.h"

namespace {
constexpr float kPi = 3.14159265f;
// 32 by 18 blocks of 16 pixels, so EncodeVideo can give the coded frame and the visible picture
// the same size. Both must stay even, as ToYCbCr halves them.
constexpr int kVideoWidth = 512, kVideoHeight = 288;  // 16:9, whole macroblocks
constexpr int kFps = 15;
constexpr int kFrames = 4 * kFps;
constexpr const char* kLink = "https://play.google.com/store/apps/details?id=com.quendrel.puddlehop";
constexpr const char* kAppName = "Puddle Hop";

constexpr Rgba kSkyTop{0.42f, 0.74f, 0.98f, 1}, kSkyLow{0.83f, 0.94f, 1.0f, 1};
constexpr Rgba kSun{1.0f, 0.86f, 0.3f, 1}, kHalo{1.0f, 0.98f, 0.85f, 0.55f};
constexpr Rgba kCloud{1, 1, 1, 0.95f};
constexpr Rgba kFarHill{0.55f, 0.82f, 0.45f, 1}, kGround{0.36f, 0.7f, 0.3f, 1};
constexpr Rgba kPuddle{0.3f, 0.55f, 0.95f, 1}, kPuddleShine{0.75f, 0.88f, 1.0f, 0.8f};
constexpr Rgba kFrog{0.4f, 0.8f, 0.25f, 1}, kBelly{0.85f, 0.95f, 0.55f, 1}, kCheek{1.0f, 0.55f, 0.6f, 0.8f};
constexpr Rgba kEyeWhite{1, 1, 1, 1}, kInk{0.09f, 0.11f, 0.26f, 1}, kHat{0.93f, 0.27f, 0.27f, 1};

// The frog at (x, y) = the middle of its feet, `s` its size, squashed by
// `squash` (1 still, < 1 flat on landing, > 1 stretched in the air).
void Frog(Painter& p, float x, float y, float s, float squash) {
    // Width grows as height shrinks so that w * w * h stays s cubed, as if the body kept its
    // volume: squash 0.75 gives about 1.15 s wide and 0.75 s high. Squash must stay above zero.
    float w = s * (1.0f / std::sqrt(squash)), h = s * squash;
    float cy = y - h * 0.5f;
    p.Ellipse({0, 0, 0, 0.18f}, x, y, w * 0.55f, s * 0.09f);              // shadow
    p.Ellipse(kFrog, x - w * 0.42f, y - s * 0.06f, w * 0.22f, s * 0.1f);  // feet
    p.Ellipse(kFrog, x + w * 0.42f, y - s * 0.06f, w * 0.22f, s * 0.1f);
    p.Ellipse(kFrog, x, cy, w * 0.5f, h * 0.5f);
    p.Ellipse(kBelly, x, cy + h * 0.12f, w * 0.32f, h * 0.3f);
    for (float side : {-1.0f, 1.0f}) {
        float ex = x + side * w * 0.24f, ey = cy - h * 0.42f;
        p.Circle(kFrog, ex, ey, s * 0.17f);
        p.Circle(kEyeWhite, ex, ey, s * 0.12f);
        p.Circle(kInk, ex + side * s * 0.02f, ey + s * 0.01f, s * 0.06f);
        p.Circle(kEyeWhite, ex + side * s * 0.04f, ey - s * 0.03f, s * 0.02f);
        p.Ellipse(kCheek, x + side * w * 0.33f, cy - h * 0.05f, s * 0.08f, s * 0.05f);
    }
    // A smile: a dark crescent.
    p.Shape(kInk, [=](float px, float py) {
        float outer = EllipseDistance(px, py, x, cy - h * 0.06f, w * 0.2f, h * 0.14f);
        float inner = EllipseDistance(px, py, x, cy - h * 0.1f, w * 0.22f, h * 0.14f);
        // Inside the outer ellipse and outside the inner one. The inner sits 0.04 h higher, and y
        // runs down, so what is left is the lower rim.
        return std::max(outer, -inner);
    });
    // A little hat, as every friend of Hat Heist wears.
    p.RoundRect(kHat, x - s * 0.16f, cy - h * 0.5f - s * 0.2f, x + s * 0.16f, cy - h * 0.5f + s * 0.02f,
                s * 0.05f);
    p.RoundRect(kHat, x - s * 0.26f, cy - h * 0.5f - s * 0.02f, x + s * 0.26f, cy - h * 0.5f + s * 0.05f,
                s * 0.03f);
}

// The meadow at time t (seconds); `scale` = frame height / 288.
void Meadow(Painter& p, float t, float scale) {
    const float W = static_cast<float>(p.Width()), H = static_cast<float>(p.Height());
    p.VerticalGradient(kSkyTop, kSkyLow);
    p.Circle(kHalo, W * 0.84f, H * 0.2f, 62 * scale);
    p.Circle(kSun, W * 0.84f, H * 0.2f, 40 * scale);
    for (int i = 0; i < 3; ++i) {
        // Clouds drift right by 12 scaled pixels a second; fmod brings one that has passed W + 100
        // * scale back to -60 * scale.
        float cx = std::fmod(W * (0.15f + 0.33f * i) + t * 12.0f * scale, W + 160 * scale) - 60 * scale;
        float cy = H * (0.16f + 0.07f * (i % 2));
        p.Circle(kCloud, cx, cy, 22 * scale);
        p.Circle(kCloud, cx + 24 * scale, cy - 8 * scale, 26 * scale);
        p.Circle(kCloud, cx + 50 * scale, cy, 20 * scale);
    }
    p.Ellipse(kFarHill, W * 0.25f, H * 0.78f, W * 0.45f, H * 0.3f);
    p.Ellipse(kFarHill, W * 0.8f, H * 0.8f, W * 0.4f, H * 0.26f);
    p.Shape(kGround, [=](float, float y) { return H * 0.72f - y; });
}

float PuddleX(int i, float W) { return W * (0.12f + 0.25f * i); }

void Puddles(Painter& p, float t, float scale, const std::vector<float>& splashTimes) {
    const float W = static_cast<float>(p.Width()), H = static_cast<float>(p.Height());
    const float gy = H * 0.86f;
    for (int i = 0; i < 4; ++i) {
        float x = PuddleX(i, W);
        p.Ellipse(kPuddle, x, gy, 46 * scale, 12 * scale);
        p.Ellipse(kPuddleShine, x - 14 * scale, gy - 3 * scale, 14 * scale, 3 * scale);
        // Needs a splash time for each of the four puddles. Before its landing since is negative
        // and no ripple is drawn.
        float since = t - splashTimes[static_cast<std::size_t>(i)];
        if (since >= 0.0f && since < 0.8f) {
            // Ripples and drops for a moment after a landing.
            float k = since / 0.8f;
            Rgba ring{1, 1, 1, 0.8f * (1.0f - k)};
            float rx = (30 + 40 * k) * scale, ry = (8 + 10 * k) * scale;
            p.Shape(ring, [=](float px, float py) {
                // The absolute value turns the filled ellipse into a band along its outline, about
                // 3 scaled pixels thick at top and bottom.
                return std::abs(EllipseDistance(px, py, x, gy, rx, ry)) - 1.5f * scale;
            });
            for (int d = 0; d < 5; ++d) {
                // The five angles run from 0.15 to 0.85 of pi, a fan with the third drop going
                // straight up.
                float a = kPi * (0.15f + 0.175f * d);
                float r = 50 * scale * k;
                // The k * k term acts as gravity. For the third drop the height is 60 k - 60 k * k
                // scaled pixels: 15 at half time, and back to the puddle at the end.
                float dx = x - std::cos(a) * r, dy = gy - std::sin(a) * r * 1.2f + 60 * scale * k * k;
                p.Circle({0.55f, 0.75f, 1.0f, 1.0f - k}, dx, dy, 5 * scale);
            }
        }
    }
}

Painter VideoFrame(int frame) {
    Painter p(kVideoWidth, kVideoHeight);
    const float t = static_cast<float>(frame) / kFps;
    const float W = kVideoWidth, H = kVideoHeight, scale = H / 288.0f;
    // Four hops of 0.9 s from puddle to puddle, a rest, then a wave.
    const float hop = 0.9f;
    std::vector<float> splash;
    // Splashes at 0.25, 1.15, 2.05 and 2.95 s, the moments when the frog reaches puddles 0 to 3.
    // They must keep the same 0.25 s start and hop length as local below.
    for (int i = 0; i < 4; ++i) splash.push_back(0.25f + hop * i);
    Meadow(p, t, scale);
    Puddles(p, t, scale, splash);
    float x, lift = 0.0f, squash = 1.0f;
    float local = t - 0.25f;
    if (local < 0.0f) {
        x = PuddleX(0, W) - 60 * scale;
        // The sine's angle runs from 0 to about 3 radians in this quarter second: one crouch down
        // to 0.9 and nearly back up.
        squash = 1.0f - 0.1f * std::sin(t * 12.0f);
    } else if (local < hop * 3) {
        // At t = 1.4, local is 1.15, so i is 1 and k about 0.28: the frog is 28 % of the way from
        // puddle 1 to 2. The branch ends at three hops, so i + 1 goes no further than the last
        // puddle.
        int i = static_cast<int>(local / hop);
        float k = (local - hop * i) / hop;
        x = PuddleX(i, W) + (PuddleX(i + 1, W) - PuddleX(i, W)) * k;
        lift = std::sin(kPi * k) * 90 * scale;
        // Take-off rises from 0.75 to 0.99 in the first 12 % of the hop, the flight is held at
        // 1.12, and the last 12 % mirrors the start.
        squash = k < 0.12f ? 0.75f + 2.0f * k : (k > 0.88f ? 0.75f + 2.0f * (1.0f - k) : 1.12f);
    } else {
        x = PuddleX(3, W);
        float k = std::min((local - hop * 3) / 0.3f, 1.0f);
        squash = 0.8f + 0.2f * k;
    }
    // 0.86 H is also the height of the puddles in Puddles, so the two have to change together.
    // Lift is subtracted because y runs down.
    Frog(p, x, H * 0.86f - lift, 70 * scale, squash);
    return p;
}

Painter Background() {
    Painter p(1280, 720);
    // Ten seconds before t = 0 is past the 0.8 s a splash lasts, so the still picture has no
    // ripples.
    std::vector<float> never(4, -10.0f);
    Meadow(p, 0.0f, 720.0f / 288.0f);
    Puddles(p, 0.0f, 720.0f / 288.0f, never);
    Frog(p, 1280 * 0.86f, 720 * 0.87f, 150, 1.0f);
    return p;
}

Painter Icon() {
    Painter p(512, 512);
    p.RoundRect({0.42f, 0.74f, 0.98f, 1}, 8, 8, 504, 504, 110);
    // A hill across the lower part, inside the icon's round corners.
    p.Shape(kGround, [](float x, float y) {
        float hill = EllipseDistance(x, y, 256, 640, 420, 300);
        // The same rounded box as the RoundRect call above: half size 248 less radius 110 is 138.
        // If one changes, so must the other, or the hill would no longer fit the corners.
        float qx = std::abs(x - 256) - 138, qy = std::abs(y - 256) - 138;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        float box = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - 110;
        return std::max(hill, box);
    });
    p.Ellipse(kPuddle, 256, 430, 170, 34);
    Frog(p, 256, 430, 300, 1.0f);
    return p;
}

// RGBA to Y'CbCr 4:2:0, BT.601 video range (what the game's decoder expects).
void ToYCbCr(const std::vector<std::uint8_t>& rgba, int w, int h, std::vector<unsigned char>& y,
             std::vector<unsigned char>& cb, std::vector<unsigned char>& cr) {
    y.resize(static_cast<std::size_t>(w) * h);
    cb.resize(static_cast<std::size_t>(w / 2) * (h / 2));
    cr.resize(cb.size());
    auto px = [&](int x, int yy, int c) {
        return static_cast<float>(rgba[(static_cast<std::size_t>(yy) * w + x) * 4 + c]);
    };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float r = px(i, j, 0), g = px(i, j, 1), b = px(i, j, 2);
            // Black gives 16 and full white 16 + 219 = 235. The 0.5 comes after the clamp, so the
            // cast rounds, and at most 255.5 is cut to 255.
            y[static_cast<std::size_t>(j) * w + i] = static_cast<unsigned char>(
                std::clamp(16.0f + (65.738f * r + 129.057f * g + 25.064f * b) / 256.0f, 0.0f, 255.0f) + 0.5f);
        }
    for (int j = 0; j < h / 2; ++j)
        for (int i = 0; i < w / 2; ++i) {
            float r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    r += px(i * 2 + dx, j * 2 + dy, 0) * 0.25f;
                    g += px(i * 2 + dx, j * 2 + dy, 1) * 0.25f;
                    b += px(i * 2 + dx, j * 2 + dy, 2) * 0.25f;
                }
            std::size_t k = static_cast<std::size_t>(j) * (w / 2) + i;
            // The three weights add up to zero here and for cr, so any grey gives 128.
            cb[k] = static_cast<unsigned char>(
                std::clamp(128.0f + (-37.945f * r - 74.494f * g + 112.439f * b) / 256.0f, 0.0f, 255.0f) +
                0.5f);
            cr[k] = static_cast<unsigned char>(
                std::clamp(128.0f + (112.439f * r - 94.154f * g - 18.285f * b) / 256.0f, 0.0f, 255.0f) +
                0.5f);
        }
}

void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    // The page only points into the stream's own buffers, which later calls on the stream reuse,
    // so the bytes are copied at once.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

bool EncodeVideo(std::vector<std::uint8_t>& out) {
    th_info info;
    th_info_init(&info);
    info.frame_width = info.pic_width = kVideoWidth;
    info.frame_height = info.pic_height = kVideoHeight;
    info.pic_x = info.pic_y = 0;
    info.fps_numerator = kFps;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = 44;
    // Six bits for the frames since a keyframe count up to 63, enough for all 60 frames to hang on
    // a single one.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    // The encoder holds its own copy of the settings. If it refuses them, nothing else has been
    // set up yet and there is nothing more to free.
    th_info_clear(&info);
    if (!encoder) return false;
    th_comment comment;
    th_comment_init(&comment);
    th_comment_add_tag(&comment, const_cast<char*>("TITLE"), const_cast<char*>(kAppName));
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x50554444);  // a fixed serial number: the same file every run
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    // Header packets have to come out before the first frame goes in. The flush after the loop
    // ends their page, so that frame data starts on a new one.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {  // the identification header alone on the first page
            while (ogg_stream_flush(&stream, &page)) Append(out, page);
            first = false;
        }
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    th_comment_clear(&comment);

    std::vector<unsigned char> y, cb, cr;
    for (int f = 0; f < kFrames; ++f) {
        ToYCbCr(VideoFrame(f).Pixels(), kVideoWidth, kVideoHeight, y, cb, cr);
        th_ycbcr_buffer planes;
        // Stride equals width because ToYCbCr packs its rows without padding.
        planes[0] = {kVideoWidth, kVideoHeight, kVideoWidth, y.data()};
        planes[1] = {kVideoWidth / 2, kVideoHeight / 2, kVideoWidth / 2, cb.data()};
        planes[2] = {kVideoWidth / 2, kVideoHeight / 2, kVideoWidth / 2, cr.data()};
        if (th_encode_ycbcr_in(encoder, planes) != 0) {
            th_encode_free(encoder);
            return false;
        }
        // The flag on the last frame marks the end of the stream. Pageout gives out pages only as
        // they fill, so the flush after the loop writes the rest.
        while (th_encode_packetout(encoder, f == kFrames - 1, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) Append(out, page);
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return true;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: crosspromo <output bundle file>\n");
        return 2;
    }
    std::map<std::string, std::vector<std::uint8_t>> assets;
    // The three file names must match the keys stored in assets below. Link and name go in
    // unescaped, so they must hold no quotes or backslashes.
    std::string templateJson =
        std::string(R"({"name": "ph_crosspromo", "components": [{"type": "CrossPromoteBundleData", )") +
        R"("m_Ad": "promo.ogv", "m_Background": "background.png", "m_Icon": "icon.png", )" +
        "\"m_Link\": \"" + kLink + "\", \"m_AppName\": \"" + kAppName + "\"}]}\n";
    assets["ph_crosspromo"] = Bytes(templateJson);
    assets["background.png"] = Background().EncodePng();
    assets["icon.png"] = Icon().EncodePng();
    std::vector<std::uint8_t> video;
    // The bundle is written only after the video succeeds, so a failure here leaves no new file
    // behind.
    if (!EncodeVideo(video)) {
        std::fprintf(stderr, "crosspromo: the video could not be encoded\n");
        return 1;
    }
    assets["promo.ogv"] = std::move(video);
    std::string error;
    if (!AssetBundle::Write(argv[1], "ph_crosspromo", assets, error)) {
        std::fprintf(stderr, "crosspromo: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s: ", argv[1]);
    for (auto& [name, bytes] : assets) std::printf("%s %zu bytes; ", name.c_str(), bytes.size());
    std::printf("\n");
    return 0;
}
