// uigen: draws the pictures of the on-screen controls from a few shapes each
// (discs, rings, an arrow), so they stay ours, sharp at any phone's size and
// easy to restyle. Every picture has a dark outline and a light face, so it
// reads over bright grass and dark caves alike.
//   uigen <output folder>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

// The game's ink: a deep navy for outlines and shadows, near-white faces.
constexpr Rgba kInk{0.09f, 0.11f, 0.26f, 1.0f};
constexpr Rgba kFace{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kArrow{1.0f, 0.42f, 0.16f, 1.0f};

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Signed distance to a polygon (negative inside), in the picture's units.
float PolygonDistance(const std::vector<std::pair<float, float>>& v, float px, float py) {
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

// A picture built from layers painted back to front. Coordinates run from
// -1 to 1 across the picture, y up.
class Picture {
public:
    explicit Picture(int size)
        : m_Size(size), m_Pixels(static_cast<std::size_t>(size) * size, {0, 0, 0, 0}) {}

    // Paints colour where coverage(x, y) says, 4 x 4 samples a pixel.
    void Paint(const Rgba& colour, const std::function<float(float, float)>& coverage) {
        const int n = 4;
        for (int y = 0; y < m_Size; ++y)
            for (int x = 0; x < m_Size; ++x) {
                float sum = 0.0f;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        float u = (x + (sx + 0.5f) / n) / m_Size * 2.0f - 1.0f;
                        float v = 1.0f - (y + (sy + 0.5f) / n) / m_Size * 2.0f;
                        sum += std::clamp(coverage(u, v), 0.0f, 1.0f);
                    }
                float a = colour.a * sum / (n * n);
                if (a <= 0.0f) continue;
                Rgba& p = m_Pixels[static_cast<std::size_t>(y) * m_Size + x];
                // "Over", in premultiplied form.
                p.r = colour.r * a + p.r * (1.0f - a);
                p.g = colour.g * a + p.g * (1.0f - a);
                p.b = colour.b * a + p.b * (1.0f - a);
                p.a = a + p.a * (1.0f - a);
            }
    }

    // Straight alpha; fully clear pixels take the ink's colour so filtering
    // never darkens or lightens an edge with stray black.
    bool Write(const std::string& path) const {
        std::vector<unsigned char> out(m_Pixels.size() * 4);
        for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
            const Rgba& p = m_Pixels[i];
            Rgba c =
                p.a > 1e-4f ? Rgba{p.r / p.a, p.g / p.a, p.b / p.a, p.a} : Rgba{kInk.r, kInk.g, kInk.b, 0.0f};
            const float ch[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
                out[i * 4 + k] =
                    static_cast<unsigned char>(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255.0f));
        }
        return stbi_write_png(path.c_str(), m_Size, m_Size, 4, out.data(), m_Size * 4) != 0;
    }

    // A pixel's width in picture units, for edges one pixel soft.
    float Pixel() const { return 2.0f / m_Size; }

private:
    int m_Size;
    std::vector<Rgba> m_Pixels;
};

float Disc(float x, float y, float cx, float cy, float r, float soft) {
    float d = std::hypot(x - cx, y - cy) - r;
    return 1.0f - Smooth(-soft, soft, d);
}

// A round face: a soft shadow below, a dark outline, a light face with a
// gentle highlight at the top. The outline's outer edge is at 0.9 of the
// picture's half width.
Picture ButtonFace(int size) {
    Picture p(size);
    float px = p.Pixel();
    p.Paint({kInk.r, kInk.g, kInk.b, 0.45f},
            [&](float x, float y) { return Disc(x, y, 0.0f, -0.05f, 0.9f, 0.06f); });
    p.Paint(kInk, [&](float x, float y) { return Disc(x, y, 0.0f, 0.0f, 0.9f, px); });
    p.Paint(kFace, [&](float x, float y) { return Disc(x, y, 0.0f, 0.0f, 0.76f, px); });
    // Shade towards the bottom so the face looks round.
    p.Paint({0.80f, 0.84f, 0.92f, 1.0f}, [&](float x, float y) {
        return Disc(x, y, 0.0f, 0.0f, 0.76f, px) * Smooth(0.1f, -0.9f, y) * 0.8f;
    });
    return p;
}

// The stick's base: a dark ring around a see-through light field, with four
// small chevrons that show the thumb which way it can push.
Picture StickBase(int size) {
    Picture p(size);
    float px = p.Pixel();
    p.Paint({kInk.r, kInk.g, kInk.b, 0.35f}, [&](float x, float y) {
        return Disc(x, y, 0.0f, -0.03f, 0.97f, 0.04f) - Disc(x, y, 0.0f, -0.03f, 0.8f, 0.04f);
    });
    p.Paint({1.0f, 1.0f, 1.0f, 0.42f}, [&](float x, float y) { return Disc(x, y, 0.0f, 0.0f, 0.86f, px); });
    p.Paint({kInk.r, kInk.g, kInk.b, 0.9f}, [&](float x, float y) {
        return Disc(x, y, 0.0f, 0.0f, 0.94f, px) - Disc(x, y, 0.0f, 0.0f, 0.86f, px);
    });
    p.Paint({kInk.r, kInk.g, kInk.b, 0.75f}, [&](float x, float y) {
        float best = 0.0f;
        // One chevron pointing up, turned to each side.
        for (int k = 0; k < 4; ++k) {
            float c = std::cos(k * 1.5707964f), s = std::sin(k * 1.5707964f);
            float u = c * x + s * y, v = -s * x + c * y;  // into the chevron's own frame
            std::vector<std::pair<float, float>> shape = {{0.0f, 0.80f}, {0.16f, 0.64f},  {0.10f, 0.58f},
                                                          {0.0f, 0.68f}, {-0.10f, 0.58f}, {-0.16f, 0.64f}};
            float d = PolygonDistance(shape, v, u);
            best = std::max(best, 1.0f - Smooth(-px, px, d - 0.015f));
        }
        return best;
    });
    return p;
}

// The jump icon: a fat upward arrow, orange with a dark outline, over a short
// ground line it leaps from.
Picture JumpIcon(int size) {
    Picture p(size);
    float px = p.Pixel();
    const std::vector<std::pair<float, float>> arrow = {{0.0f, 0.86f},   {0.62f, 0.16f},   {0.25f, 0.16f},
                                                        {0.25f, -0.46f}, {-0.25f, -0.46f}, {-0.25f, 0.16f},
                                                        {-0.62f, 0.16f}};
    auto arrowDistance = [&](float x, float y) { return PolygonDistance(arrow, x, y) - 0.04f; };
    auto ground = [&](float x, float y) {
        // A rounded bar under the arrow.
        float dx = std::max(std::fabs(x) - 0.48f, 0.0f), dy = std::max(std::fabs(y + 0.74f) - 0.0f, 0.0f);
        return std::hypot(dx, dy) - 0.07f;
    };
    p.Paint(kInk, [&](float x, float y) { return 1.0f - Smooth(-px, px, arrowDistance(x, y) - 0.09f); });
    p.Paint(kArrow, [&](float x, float y) { return 1.0f - Smooth(-px, px, arrowDistance(x, y)); });
    // A light streak on the arrow's left side, for shape.
    p.Paint({1.0f, 0.78f, 0.55f, 1.0f}, [&](float x, float y) {
        return (1.0f - Smooth(-px, px, arrowDistance(x, y) + 0.07f)) * Smooth(-0.05f, -0.35f, x) * 0.9f;
    });
    p.Paint(kInk, [&](float x, float y) { return 1.0f - Smooth(-px, px, ground(x, y)); });
    return p;
}

struct Recipe {
    const char* file;
    std::function<Picture()> make;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uigen <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Recipe recipes[] = {
        {"button_face.png", [] { return ButtonFace(512); }},
        {"stick_base.png", [] { return StickBase(512); }},
        {"icon_jump.png", [] { return JumpIcon(512); }},
    };
    for (const Recipe& r : recipes) {
        std::string path = dir + "/" + r.file;
        if (!r.make().Write(path)) {
            std::fprintf(stderr, "uigen: could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
