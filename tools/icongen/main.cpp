// icongen: draws the application icon from the hero's own colours: a round
// face with brown hair, big eyes and pink cheeks under a yellow hat with a
// red band, on a sky-and-grass tile like the game's ground. Every shape has
// the game's navy outline, so the icon reads on light and dark desktops; the
// small sizes drop the details that would only blur.
//   icongen <hicolor folder> <icon name>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Picture.h"

namespace {
using namespace uigen;
using sdf::Box;
using sdf::Circle;

constexpr Rgba kSky{0.53f, 0.75f, 1.0f, 1.0f};
constexpr Rgba kSkyHigh{0.36f, 0.62f, 0.98f, 1.0f};
constexpr Rgba kGrass{0.47f, 0.86f, 0.36f, 1.0f};
constexpr Rgba kSkin{1.0f, 0.8f, 0.64f, 1.0f};
constexpr Rgba kHair{0.5f, 0.3f, 0.16f, 1.0f};
constexpr Rgba kCheek{1.0f, 0.55f, 0.6f, 1.0f};
constexpr Rgba kWhite = kFace;
constexpr Rgba kPupil{0.12f, 0.1f, 0.16f, 1.0f};
constexpr Rgba kMouth{0.75f, 0.22f, 0.28f, 1.0f};
constexpr Rgba kHat{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Rgba kHatShade{0.93f, 0.66f, 0.12f, 1.0f};
constexpr Rgba kBand{0.95f, 0.3f, 0.35f, 1.0f};
constexpr Rgba kNose{1.0f, 0.62f, 0.5f, 1.0f};

// Signed distances (negative inside), in picture units: -1..1 across, y up.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled circle: close enough to a true distance for shapes this round.
    const float k = std::min(rx, ry);
    return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * k;
}
// Paints where distance(x, y) < 0, grown by `grow` (for outlines).
void Fill(Picture& p, const Rgba& c, const std::function<float(float, float)>& distance, float grow = 0.0f) {
    p.Paint(c, [&](float x, float y) { return distance(x, y) < grow ? 1.0f : 0.0f; });
}

Picture Icon(int size) {
    Picture p(size);
    // Outlines stay at least a pixel and a half wide at every size.
    const float line = std::max(0.045f, 3.0f / static_cast<float>(size));
    const bool detailed = size >= 32;

    auto tile = [](float x, float y) { return Box(x, y, 0.0f, 0.0f, 0.9f, 0.9f, 0.3f); };
    Fill(p, kInk, tile, line);
    Fill(p, kSky, tile);
    p.Paint(kSkyHigh,
            [&](float x, float y) { return tile(x, y) < 0.0f ? std::clamp(y * 1.2f, 0.0f, 1.0f) : 0.0f; });
    Fill(p, kGrass,
         [&](float x, float y) { return std::max(tile(x, y), y + 0.52f + 0.05f * std::sin(x * 3.0f)); });

    // The head: hair behind, face, then the hat on top.
    auto hair = [](float x, float y) { return Ellipse(x, y, 0.0f, -0.05f, 0.6f, 0.55f); };
    auto face = [](float x, float y) { return Ellipse(x, y, 0.0f, -0.2f, 0.55f, 0.5f); };
    Fill(p, kInk, hair, line);
    Fill(p, kHair, hair);
    Fill(p, kInk, face, line);
    Fill(p, kSkin, face);
    if (detailed) {
        for (float side : {-1.0f, 1.0f}) {
            auto eye = [side](float x, float y) { return Ellipse(x, y, side * 0.2f, -0.14f, 0.12f, 0.15f); };
            Fill(p, kInk, eye, line * 0.6f);
            Fill(p, kWhite, eye);
            Fill(p, kPupil,
                 [side](float x, float y) { return Ellipse(x, y, side * 0.19f, -0.16f, 0.075f, 0.1f); });
            Fill(p, kWhite,
                 [side](float x, float y) { return Circle(x, y, side * 0.16f - 0.01f, -0.1f, 0.03f); });
            Fill(p, kCheek,
                 [side](float x, float y) { return Ellipse(x, y, side * 0.34f, -0.36f, 0.09f, 0.055f); });
        }
        // A wide smile: a thick arc below the nose.
        Fill(p, kMouth, [](float x, float y) {
            return std::max(std::fabs(Circle(x, y, 0.0f, -0.24f, 0.17f)) - 0.035f, y + 0.33f);
        });
        Fill(p, kNose, [](float x, float y) { return Ellipse(x, y, 0.0f, -0.28f, 0.065f, 0.05f); });
    } else {
        for (float side : {-1.0f, 1.0f})
            Fill(p, kPupil,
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
    Fill(p, kInk, brim, line);
    Fill(p, kInk, crown, line);
    Fill(p, kHatShade, brim);
    Fill(p, kHat, crown);
    Fill(p, kBand, [&](float x, float y) {
        float u = x, v = y;
        turn(u, v);
        return std::max(Box(u, v, 0.0f, 0.5f, 0.36f, 0.3f, 0.12f), std::fabs(v - 0.34f) - 0.08f);
    });
    if (detailed)
        Fill(p, {1.0f, 1.0f, 1.0f, 0.45f}, [&](float x, float y) {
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
