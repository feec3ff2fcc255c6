// hudgen: draws the pictures the in-level HUD and the coins need beyond the
// UI kit (tools/uigen): the coin bar's check mark, and the face of the coin
// in the world (its star and glint, a texture on the coin's raised centre).
// Made from a few shapes each, so they stay ours and sharp at any size; the
// check mark has the kit's dark navy outline round a bright face, so it reads
// over sky, grass and caves alike.
//   hudgen <output folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Picture.h"

namespace {
using namespace uigen;

using Points = std::vector<std::pair<float, float>>;

constexpr Rgba kWhite = kFace;
constexpr float kPi = 3.14159265f;

// Distance to an open polyline (a stroke's centre line).
float PolylineDistance(const Points& v, float px, float py) {
    float d = 1e9f;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        float ex = v[i + 1].first - v[i].first, ey = v[i + 1].second - v[i].second;
        float wx = px - v[i].first, wy = py - v[i].second;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    }
    return d;
}

// Coverage in 0..1 from a signed distance, one pixel soft.
float Inside(const Picture& p, float d) { return 1.0f - Smooth(-p.Pixel(), p.Pixel(), d); }

float DiscDistance(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// A five-pointed star around (cx, cy), outer radius r, point up.
Points Star(float cx, float cy, float r) {
    Points p;
    for (int i = 0; i < 10; ++i) {
        float a = kPi / 2.0f + i * kPi / 5.0f;
        float rr = i % 2 == 0 ? r : r * 0.45f;
        p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return p;
}

// The face of the coin in the world (a texture on its raised centre): the
// same star and ring as the icon, filling the picture edge to edge. Drawn
// upside down: the coin's disc maps the picture's rows from the bottom.
Picture CoinFace(int size) {
    Picture p(size, size);
    p.Paint({1.0f, 0.8f, 0.2f, 1}, [&](float, float) { return 1.0f; });
    p.Paint({0.93f, 0.6f, 0.06f, 1},
            [&](float x, float y) { return Inside(p, std::fabs(DiscDistance(x, y, 0, 0, 0.84f)) - 0.05f); });
    const Points star = Star(0.0f, -0.02f, 0.58f);
    p.Paint({0.9f, 0.55f, 0.04f, 1},
            [&](float x, float y) { return Inside(p, PolygonDistance(star, x, -y + 0.04f)); });
    p.Paint({1.0f, 0.92f, 0.5f, 1},
            [&](float x, float y) { return Inside(p, PolygonDistance(star, x, -y) - 0.01f); });
    // The glint, painted in so a coin costs two drawn parts, not four.
    p.Paint(WithAlpha(kWhite, 0.95f), [&](float x, float y) {
        y = -y;
        float u = (x + 0.5f) * std::cos(0.7f) + (y - 0.5f) * std::sin(0.7f);
        float v = -(x + 0.5f) * std::sin(0.7f) + (y - 0.5f) * std::cos(0.7f);
        return Inside(p, std::hypot(u / 0.2f, v / 0.085f) - 1.0f);
    });
    return p;
}

// The check mark: a white tick on a green disc, both outlined.
Picture CheckIcon(int size) {
    Picture p(size, size);
    const Points tick = {{-0.42f, 0.02f}, {-0.13f, -0.3f}, {0.45f, 0.36f}};
    p.Paint(WithAlpha(kInk, 0.4f), [&](float x, float y) {
        return 1.0f - Smooth(-0.05f, 0.05f, DiscDistance(x, y, 0.0f, -0.06f, 0.9f));
    });
    p.Paint(kInk, [&](float x, float y) { return Inside(p, DiscDistance(x, y, 0, 0, 0.9f)); });
    p.Paint({0.3f, 0.8f, 0.3f, 1},
            [&](float x, float y) { return Inside(p, DiscDistance(x, y, 0, 0, 0.77f)); });
    p.Paint({0.2f, 0.64f, 0.24f, 1}, [&](float x, float y) {
        return Inside(p, DiscDistance(x, y, 0, 0, 0.77f)) * Smooth(0.1f, -0.8f, y) * 0.8f;
    });
    p.Paint(kInk, [&](float x, float y) { return Inside(p, PolylineDistance(tick, x, y) - 0.2f); });
    p.Paint(kWhite, [&](float x, float y) { return Inside(p, PolylineDistance(tick, x, y) - 0.11f); });
    return p;
}

struct Recipe {
    const char* file;
    std::function<Picture()> make;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hudgen <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Recipe recipes[] = {
        {"check.png", [] { return CheckIcon(256); }},
        {"coin_face.png", [] { return CoinFace(256); }},
    };
    for (const Recipe& r : recipes) {
        std::string path = dir + "/" + r.file;
        if (!r.make().Write(path)) {
            std::fprintf(stderr, "hudgen: could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
