// icongen: draws the application icon from the hero's own colours: a round
// face with brown hair, big eyes and pink cheeks under a yellow hat with a
// red band, on a sky-and-grass tile like the game's ground. Every shape has
// the game's navy outline, so the icon reads on light and dark desktops; the
// small sizes drop the details that would only blur.
//   icongen <hicolor folder> <icon name>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kInk{0.09f, 0.11f, 0.26f, 1.0f};
constexpr Rgba kSky{0.53f, 0.75f, 1.0f, 1.0f};
constexpr Rgba kSkyHigh{0.36f, 0.62f, 0.98f, 1.0f};
constexpr Rgba kGrass{0.47f, 0.86f, 0.36f, 1.0f};
constexpr Rgba kSkin{1.0f, 0.8f, 0.64f, 1.0f};
constexpr Rgba kHair{0.5f, 0.3f, 0.16f, 1.0f};
constexpr Rgba kCheek{1.0f, 0.55f, 0.6f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kPupil{0.12f, 0.1f, 0.16f, 1.0f};
constexpr Rgba kMouth{0.75f, 0.22f, 0.28f, 1.0f};
constexpr Rgba kHat{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Rgba kHatShade{0.93f, 0.66f, 0.12f, 1.0f};
constexpr Rgba kBand{0.95f, 0.3f, 0.35f, 1.0f};
constexpr Rgba kNose{1.0f, 0.62f, 0.5f, 1.0f};

// Signed distances (negative inside), in picture units: -1..1 across, y up.
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled circle: close enough to a true distance for shapes this round.
    const float k = std::min(rx, ry);
    return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * k;
}
float Box(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    const float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A picture painted back to front, 4 x 4 samples a pixel.
class Picture {
public:
    explicit Picture(int size)
        : m_Size(size), m_Pixels(static_cast<std::size_t>(size) * size, {0, 0, 0, 0}) {}

    // Paints where distance(x, y) < 0, grown by `grow` (for outlines).
    void Fill(const Rgba& c, const std::function<float(float, float)>& distance, float grow = 0.0f) {
        Paint(c, [&](float x, float y) { return distance(x, y) < grow ? 1.0f : 0.0f; });
    }
    void Paint(const Rgba& colour, const std::function<float(float, float)>& coverage) {
        constexpr int n = 4;
        for (int y = 0; y < m_Size; ++y)
            for (int x = 0; x < m_Size; ++x) {
                float sum = 0.0f;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        const float u = (static_cast<float>(x) + (sx + 0.5f) / n) / m_Size * 2.0f - 1.0f;
                        const float v = 1.0f - (static_cast<float>(y) + (sy + 0.5f) / n) / m_Size * 2.0f;
                        sum += std::clamp(coverage(u, v), 0.0f, 1.0f);
                    }
                const float a = colour.a * sum / (n * n);
                if (a <= 0.0f) continue;
                Rgba& p = m_Pixels[static_cast<std::size_t>(y) * m_Size + x];
                p.r = colour.r * a + p.r * (1.0f - a);
                p.g = colour.g * a + p.g * (1.0f - a);
                p.b = colour.b * a + p.b * (1.0f - a);
                p.a = a + p.a * (1.0f - a);
            }
    }
    bool Write(const std::string& path) const {
        std::vector<unsigned char> out(m_Pixels.size() * 4);
        for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
            const Rgba& p = m_Pixels[i];
            const Rgba c =
                p.a > 1e-4f ? Rgba{p.r / p.a, p.g / p.a, p.b / p.a, p.a} : Rgba{kInk.r, kInk.g, kInk.b, 0};
            const float ch[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
                out[i * 4 + k] =
                    static_cast<unsigned char>(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255.0f));
        }
        return stbi_write_png(path.c_str(), m_Size, m_Size, 4, out.data(), m_Size * 4) != 0;
    }

private:
    int m_Size;
    std::vector<Rgba> m_Pixels;
};

Picture Icon(int size) {
    Picture p(size);
    // Outlines stay at least a pixel and a half wide at every size.
    const float line = std::max(0.045f, 3.0f / static_cast<float>(size));
    const bool detailed = size >= 32;

    auto tile = [](float x, float y) { return Box(x, y, 0.0f, 0.0f, 0.9f, 0.9f, 0.3f); };
    p.Fill(kInk, tile, line);
    p.Fill(kSky, tile);
    p.Paint(kSkyHigh,
            [&](float x, float y) { return tile(x, y) < 0.0f ? std::clamp(y * 1.2f, 0.0f, 1.0f) : 0.0f; });
    p.Fill(kGrass,
           [&](float x, float y) { return std::max(tile(x, y), y + 0.52f + 0.05f * std::sin(x * 3.0f)); });

    // The head: hair behind, face, then the hat on top.
    auto hair = [](float x, float y) { return Ellipse(x, y, 0.0f, -0.05f, 0.6f, 0.55f); };
    auto face = [](float x, float y) { return Ellipse(x, y, 0.0f, -0.2f, 0.55f, 0.5f); };
    p.Fill(kInk, hair, line);
    p.Fill(kHair, hair);
    p.Fill(kInk, face, line);
    p.Fill(kSkin, face);
    if (detailed) {
        for (float side : {-1.0f, 1.0f}) {
            auto eye = [side](float x, float y) { return Ellipse(x, y, side * 0.2f, -0.14f, 0.12f, 0.15f); };
            p.Fill(kInk, eye, line * 0.6f);
            p.Fill(kWhite, eye);
            p.Fill(kPupil,
                   [side](float x, float y) { return Ellipse(x, y, side * 0.19f, -0.16f, 0.075f, 0.1f); });
            p.Fill(kWhite,
                   [side](float x, float y) { return Circle(x, y, side * 0.16f - 0.01f, -0.1f, 0.03f); });
            p.Fill(kCheek,
                   [side](float x, float y) { return Ellipse(x, y, side * 0.34f, -0.36f, 0.09f, 0.055f); });
        }
        // A wide smile: a thick arc below the nose.
        p.Fill(kMouth, [](float x, float y) {
            return std::max(std::fabs(Circle(x, y, 0.0f, -0.24f, 0.17f)) - 0.035f, y + 0.33f);
        });
        p.Fill(kNose, [](float x, float y) { return Ellipse(x, y, 0.0f, -0.28f, 0.065f, 0.05f); });
    } else {
        for (float side : {-1.0f, 1.0f})
            p.Fill(kPupil,
                   [side](float x, float y) { return Ellipse(x, y, side * 0.2f, -0.16f, 0.09f, 0.12f); });
    }

    // The hat: a wide brim and a tall crown with a red band, tipped a little.
    const float tilt = 0.12f;
    auto turn = [tilt](float& x, float& y) {
        const float c = std::cos(tilt), s = std::sin(tilt);
        const float u = c * x - s * (y - 0.2f), v = s * x + c * (y - 0.2f) + 0.2f;
        x = u;
        y = v;
    };
    auto brim = [&](float x, float y) {
        turn(x, y);
        return Ellipse(x, y, 0.0f, 0.22f, 0.64f, 0.13f);
    };
    auto crown = [&](float x, float y) {
        turn(x, y);
        return Box(x, y, 0.0f, 0.5f, 0.36f, 0.3f, 0.12f);
    };
    p.Fill(kInk, brim, line);
    p.Fill(kInk, crown, line);
    p.Fill(kHatShade, brim);
    p.Fill(kHat, crown);
    p.Fill(kBand, [&](float x, float y) {
        float u = x, v = y;
        turn(u, v);
        return std::max(Box(u, v, 0.0f, 0.5f, 0.36f, 0.3f, 0.12f), std::fabs(v - 0.34f) - 0.08f);
    });
    if (detailed)
        p.Fill({1.0f, 1.0f, 1.0f, 0.45f}, [&](float x, float y) {
            turn(x, y);
            return Box(x, y, -0.2f, 0.6f, 0.06f, 0.14f, 0.05f);
        });
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icongen <hicolor folder> <icon name>\n");
        return 2;
    }
    const std::string dir = argv[1], name = argv[2];
    int failures = 0;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = folder + "/" + name + ".png";
        if (error || !Icon(size).Write(path)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
