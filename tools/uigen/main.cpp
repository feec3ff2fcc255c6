// uigen: draws the game's interface pictures from a few shapes each: the
// on-screen controls (discs, rings, an arrow) and the menus' kit (rounded
// panels and buttons, icons; Kit.cpp), so they stay ours, sharp at any
// phone's size and easy to restyle. Every picture has a dark outline and a
// light face, so it reads over bright grass and dark caves alike.
//   uigen <output folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Kit.h"
#include "Picture.h"

namespace {
using namespace uigen;

constexpr Rgba kArrow{1.0f, 0.42f, 0.16f, 1.0f};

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uigen <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<Recipe> recipes = {
        {"button_face.png", [] { return ButtonFace(512); }},
        {"stick_base.png", [] { return StickBase(512); }},
        {"icon_jump.png", [] { return JumpIcon(512); }},
    };
    for (Recipe& r : KitRecipes()) recipes.push_back(std::move(r));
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
