// enemyicon: draws the raccoon face of the HUD's enemy counter, in the
// interface kit's look: a soft shadow and a dark navy outline round the whole
// head, then grey fur shaded towards the chin, the dark mask across the eyes,
// white brows and muzzle, pink ears, shiny eyes and a button nose. It is the
// raccoon of the levels, seen face on, and reads at phone size.
//   enemyicon <output folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Picture.h"

namespace {
using namespace uigen;

constexpr Rgba kFur{0.72f, 0.74f, 0.84f, 1.0f};
constexpr Rgba kFurShade{0.52f, 0.54f, 0.66f, 1.0f};
constexpr Rgba kMask{0.2f, 0.21f, 0.3f, 1.0f};
constexpr Rgba kCream{1.0f, 0.98f, 0.93f, 1.0f};
constexpr Rgba kCreamShade{0.9f, 0.87f, 0.8f, 1.0f};
constexpr Rgba kPink{1.0f, 0.62f, 0.72f, 1.0f};
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kOutline = 0.075f;

// An ellipse's signed distance, near enough for icons (exact on the axes).
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float u = (x - cx) / rx, v = (y - cy) / ry;
    float k = std::sqrt(u * u + v * v);
    return (k - 1.0f) * std::min(rx, ry);
}

float Ear(float x, float y, float side, float grow) {
    return PolygonDistance({{side * 0.78f, 0.08f}, {side * 0.66f, 0.86f}, {side * 0.2f, 0.5f}}, x, y) -
           0.07f - grow;
}

float Head(float x, float y) {
    float skull = Ellipse(x, y, 0.0f, 0.02f, 0.72f, 0.56f);
    // Fluffy cheeks: the face is widest below the eyes.
    float cheeks = Ellipse(x, y, 0.0f, -0.2f, 0.82f, 0.4f);
    return sdf::Union(skull, cheeks);
}

float Silhouette(float x, float y) {
    return sdf::Union(Head(x, y), sdf::Union(Ear(x, y, -1.0f, 0.0f), Ear(x, y, 1.0f, 0.0f)));
}

float Mirror(float x, float y, float (*half)(float, float)) { return std::min(half(x, y), half(-x, y)); }

float MaskHalf(float x, float y) { return Ellipse(x, y, 0.3f, 0.02f, 0.32f, 0.22f); }
float BrowHalf(float x, float y) { return Ellipse(x, y, 0.3f, 0.3f, 0.2f, 0.075f); }
float EyeHalf(float x, float y) { return sdf::Circle(x, y, 0.28f, 0.03f, 0.135f); }
float PupilHalf(float x, float y) { return Ellipse(x, y, 0.26f, 0.01f, 0.085f, 0.095f); }
float ShineHalf(float x, float y) { return sdf::Circle(x, y, 0.3f, 0.075f, 0.035f); }

Rgba Gradient(const Rgba& top, const Rgba& bottom, float y) {
    return Mix(bottom, top, Smooth(-0.8f, 0.6f, y));
}

// The face is drawn in its own units (ears to chin from 0.93 to -0.62) and
// shrunk and centred into the picture, leaving the kit's margin all round.
constexpr float kScale = 0.82f;
constexpr float kLift = 0.155f;
struct Local {
    float x, y;
    Local(float px, float py) : x(px / kScale), y(py / kScale + kLift) {}
};
using Shape = float (*)(float, float);
// Paints a shape given in face units, in a colour shaded by face height.
void Paint(Picture& p, Rgba top, Rgba bottom, Shape shape, float soft = 0.0f) {
    p.PaintShape([=](float, float y) { return Gradient(top, bottom, Local(0.0f, y).y); },
                 [=](float x, float y) {
                     Local q(x, y);
                     return kScale * shape(q.x, q.y);
                 },
                 soft);
}
void Paint(Picture& p, Rgba colour, Shape shape, float soft = 0.0f) { Paint(p, colour, colour, shape, soft); }

float Ears(float x, float y) { return std::min(Ear(x, y, -1.0f, 0.0f), Ear(x, y, 1.0f, 0.0f)); }
float InnerEars(float x, float y) {
    // The ear again, smaller, towards its tip.
    const float k = 1.45f;
    return std::min(Ear(x * k + 0.2f, (y - 0.52f) * k + 0.52f, -1.0f, 0.0f),
                    Ear(x * k - 0.2f, (y - 0.52f) * k + 0.52f, 1.0f, 0.0f)) /
           k;
}
float Outline(float x, float y) { return Silhouette(x, y) - kOutline; }
float Shadow(float x, float y) { return Silhouette(x, y + 0.06f) - kOutline; }
float HeadRim(float x, float y) { return std::fabs(Head(x, y)) - 0.035f; }
float HeadShine(float x, float y) { return sdf::Intersect(Head(x, y) + 0.05f, -Head(x, y + 0.1f)); }
float Brows(float x, float y) { return Mirror(x, y, BrowHalf); }
float Mask(float x, float y) {
    return sdf::Union(Mirror(x, y, MaskHalf), Ellipse(x, y, 0.0f, 0.04f, 0.2f, 0.1f));
}
float Eyes(float x, float y) { return Mirror(x, y, EyeHalf); }
float Pupils(float x, float y) { return Mirror(x, y, PupilHalf); }
float Shines(float x, float y) { return Mirror(x, y, ShineHalf); }
float Muzzle(float x, float y) { return Ellipse(x, y, 0.0f, -0.3f, 0.34f, 0.23f); }
float Nose(float x, float y) { return Ellipse(x, y, 0.0f, -0.19f, 0.12f, 0.085f); }
float NoseShine(float x, float y) { return sdf::Circle(x, y, -0.035f, -0.165f, 0.025f); }
// A short line down from the nose into a wide smile.
float Smile(float x, float y) {
    float arc = sdf::Intersect(std::fabs(sdf::Circle(x, y, 0.0f, -0.26f, 0.15f)) - 0.024f, -(-0.3f - y));
    float lineDown = sdf::Segment(x, y, 0.0f, -0.24f, 0.0f, -0.38f, 0.024f);
    return sdf::Union(sdf::Intersect(arc, y + 0.3f), lineDown);
}

Picture RaccoonFace(int size) {
    Picture p(size);
    Paint(p, WithAlpha(kInk, 0.32f), Shadow, 0.05f);
    Paint(p, kInk, Outline);
    Paint(p, kFur, kFurShade, Ears);
    Paint(p, kPink, InnerEars);
    Paint(p, kInk, HeadRim);
    Paint(p, kFur, kFurShade, Head);
    Paint(p, WithAlpha(kWhite, 0.35f), HeadShine);
    Paint(p, kCream, Brows);
    Paint(p, kMask, Mask);
    Paint(p, kWhite, Eyes);
    Paint(p, kInk, Pupils);
    Paint(p, kWhite, Shines);
    Paint(p, kCream, kCreamShade, Muzzle);
    Paint(p, kInk, Nose);
    Paint(p, WithAlpha(kWhite, 0.8f), NoseShine);
    Paint(p, kInk, Smile);
    return p;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: enemyicon <output folder>\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/raccoon.png";
    if (!RaccoonFace(256).Write(path)) {
        std::fprintf(stderr, "enemyicon: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
