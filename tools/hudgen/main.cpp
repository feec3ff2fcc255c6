// hudgen: draws the pictures the in-level HUD and the coins need beyond the
// UI kit (tools/uigen): the coin bar's check mark, and the face of the coin
// in the world (its star and glint, a texture on the coin's raised centre).
// Made from a few shapes each, so they stay ours and sharp at any size; the
// check mark has the kit's dark navy outline round a bright face, so it reads
// over sky, grass and caves alike.
//   hudgen <output folder>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kInk{0.09f, 0.11f, 0.26f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPi = 3.14159265f;

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

using Points = std::vector<std::pair<float, float>>;

// Signed distance to a closed polygon (negative inside).
float PolygonDistance(const Points& v, float px, float py) {
    float d = 1e9f;
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
        float wx = px - v[i].first, wy = py - v[i].second;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        bool c1 = py >= v[i].second, c2 = py<v[j].second, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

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

// A picture painted back to front. y runs from -1 (bottom) to 1 (top); x
// from -w/h to w/h, so shapes keep their proportions on wide pictures.
class Picture {
public:
    Picture(int width, int height)
        : m_W(width), m_H(height), m_Pixels(static_cast<std::size_t>(width) * height, {0, 0, 0, 0}) {}

    float HalfWidth() const { return static_cast<float>(m_W) / m_H; }
    float Pixel() const { return 2.0f / m_H; }

    // Coverage in 0..1 from a signed distance, one pixel soft.
    float Inside(float d) const { return 1.0f - Smooth(-Pixel(), Pixel(), d); }

    // Paints colour where coverage(x, y) says, 4 x 4 samples a pixel.
    void Paint(const Rgba& colour, const std::function<float(float, float)>& coverage) {
        const int n = 4;
        for (int y = 0; y < m_H; ++y)
            for (int x = 0; x < m_W; ++x) {
                float sum = 0.0f;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        float u = ((x + (sx + 0.5f) / n) / m_H) * 2.0f - HalfWidth();
                        float v = 1.0f - (y + (sy + 0.5f) / n) / m_H * 2.0f;
                        sum += std::clamp(coverage(u, v), 0.0f, 1.0f);
                    }
                float a = colour.a * sum / (n * n);
                if (a <= 0.0f) continue;
                Rgba& p = m_Pixels[static_cast<std::size_t>(y) * m_W + x];
                p.r = colour.r * a + p.r * (1.0f - a);
                p.g = colour.g * a + p.g * (1.0f - a);
                p.b = colour.b * a + p.b * (1.0f - a);
                p.a = a + p.a * (1.0f - a);
            }
    }

    // Straight alpha; clear pixels take the ink's colour so filtering never
    // brings stray black or white into an edge.
    bool Write(const std::string& path) const {
        std::vector<unsigned char> out(m_Pixels.size() * 4);
        for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
            const Rgba& p = m_Pixels[i];
            Rgba c = p.a > 1e-4f ? Rgba{p.r / p.a, p.g / p.a, p.b / p.a, p.a} : WithAlpha(kInk, 0.0f);
            const float ch[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
                out[i * 4 + k] =
                    static_cast<unsigned char>(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255.0f));
        }
        return stbi_write_png(path.c_str(), m_W, m_H, 4, out.data(), m_W * 4) != 0;
    }

private:
    int m_W, m_H;
    std::vector<Rgba> m_Pixels;
};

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
            [&](float x, float y) { return p.Inside(std::fabs(DiscDistance(x, y, 0, 0, 0.84f)) - 0.05f); });
    const Points star = Star(0.0f, -0.02f, 0.58f);
    p.Paint({0.9f, 0.55f, 0.04f, 1},
            [&](float x, float y) { return p.Inside(PolygonDistance(star, x, -y + 0.04f)); });
    p.Paint({1.0f, 0.92f, 0.5f, 1},
            [&](float x, float y) { return p.Inside(PolygonDistance(star, x, -y) - 0.01f); });
    // The glint, painted in so a coin costs two drawn parts, not four.
    p.Paint(WithAlpha(kWhite, 0.95f), [&](float x, float y) {
        y = -y;
        float u = (x + 0.5f) * std::cos(0.7f) + (y - 0.5f) * std::sin(0.7f);
        float v = -(x + 0.5f) * std::sin(0.7f) + (y - 0.5f) * std::cos(0.7f);
        return p.Inside(std::hypot(u / 0.2f, v / 0.085f) - 1.0f);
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
    p.Paint(kInk, [&](float x, float y) { return p.Inside(DiscDistance(x, y, 0, 0, 0.9f)); });
    p.Paint({0.3f, 0.8f, 0.3f, 1},
            [&](float x, float y) { return p.Inside(DiscDistance(x, y, 0, 0, 0.77f)); });
    p.Paint({0.2f, 0.64f, 0.24f, 1}, [&](float x, float y) {
        return p.Inside(DiscDistance(x, y, 0, 0, 0.77f)) * Smooth(0.1f, -0.8f, y) * 0.8f;
    });
    p.Paint(kInk, [&](float x, float y) { return p.Inside(PolylineDistance(tick, x, y) - 0.2f); });
    p.Paint(kWhite, [&](float x, float y) { return p.Inside(PolylineDistance(tick, x, y) - 0.11f); });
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
