// The menus' kit. Buttons and panels are white and grey so that an image's
// colour tints them (a green play button, an orange store button); their
// rounded corners lie in the borders a sliced image keeps at a fixed size:
//   panel.png                     256 x 256, borders 72 on every side
//   button.png, button_pressed.png 256 x 256, borders left 80, bottom 88,
//                                  right 80, top 80
//   button_round*.png             256 x 256, drawn whole (not sliced)
//   bar_fill.png                  256 x 64, a capsule for filled bars
//   gradient.png                  8 x 256, white from clear (bottom) to solid
//   badge.png                     128 x 128, a red dot with a white rim
//   ribbon.png                    1024 x 320, the title's band, drawn whole
//   rays.png                      512 x 512, a burst of soft rays from the
//                                  middle, white fading out (a glow to tint)
// Icons are 256 x 256: white (to sit on a coloured button) or in their own
// colours (star, coin, heart, broken heart, lock, store, video screen),
// always with the dark outline.
#include "Kit.h"

#include <algorithm>
#include <cmath>

namespace {
using namespace uigen;
using Shape = std::function<float(float, float)>;

constexpr float kPi = 3.14159265f;
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kWhiteShade{0.86f, 0.89f, 0.96f, 1.0f};
constexpr Rgba kLip{0.66f, 0.70f, 0.82f, 1.0f};
constexpr Rgba kRed{1.0f, 0.33f, 0.33f, 1.0f};
constexpr Rgba kRedShade{0.84f, 0.15f, 0.22f, 1.0f};
constexpr Rgba kGold{1.0f, 0.86f, 0.28f, 1.0f};
constexpr Rgba kGoldShade{0.96f, 0.58f, 0.10f, 1.0f};

// One part of an icon: its shape and its face, lighter at the top.
struct Part {
    Shape shape;
    Rgba top, bottom;
};

Rgba Gradient(const Rgba& top, const Rgba& bottom, float y, float from = -0.8f, float to = 0.8f) {
    return Mix(bottom, top, Smooth(from, to, y));
}

// A soft shadow under the whole shape, a dark outline around it, then each
// part's face with a light rim along its top edges.
void PaintIcon(Picture& p, const std::vector<Part>& parts, float outline = 0.085f) {
    auto all = [&](float x, float y) {
        float d = 1e9f;
        for (const Part& part : parts) d = std::min(d, part.shape(x, y));
        return d;
    };
    p.PaintShape(
        WithAlpha(kInk, 0.32f), [&](float x, float y) { return all(x, y + 0.05f) - outline; }, 0.05f);
    p.PaintShape(kInk, [&](float x, float y) { return all(x, y) - outline; });
    for (const Part& part : parts) {
        p.PaintShape([&](float, float y) { return Gradient(part.top, part.bottom, y); }, part.shape);
        p.PaintShape(WithAlpha(kWhite, 0.42f), [&](float x, float y) {
            return sdf::Intersect(part.shape(x, y) + 0.045f, -part.shape(x, y + 0.11f));
        });
    }
}

// A round-cornered polygon: the corners' rounding grows it by `round`.
Shape Rounded(std::vector<std::pair<float, float>> points, float round) {
    return [points = std::move(points), round](float x, float y) {
        return PolygonDistance(points, x, y) - round;
    };
}

std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> v;
    for (int k = 0; k < 10; ++k) {
        float r = k % 2 == 0 ? outer : inner;
        float a = kPi * 0.5f + k * kPi / 5.0f;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// A stroke of radius r along a circular arc from angle a0 to a1 (radians).
Shape Arc(float cx, float cy, float radius, float a0, float a1, float r) {
    return [=](float x, float y) {
        float d = 1e9f;
        const int n = 24;
        for (int k = 0; k < n; ++k) {
            float t0 = a0 + (a1 - a0) * k / n, t1 = a0 + (a1 - a0) * (k + 1) / n;
            d = std::min(d, sdf::Segment(x, y, cx + radius * std::cos(t0), cy + radius * std::sin(t0),
                                         cx + radius * std::cos(t1), cy + radius * std::sin(t1), r));
        }
        return d;
    };
}

// An ellipse tilted by `angle`, with half axes a and b.
Shape Ellipse(float cx, float cy, float a, float b, float angle) {
    return [=](float x, float y) {
        float c = std::cos(angle), s = std::sin(angle);
        float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
        return (std::hypot(u / a, v / b) - 1.0f) * std::min(a, b);
    };
}

// The red slash that marks something as switched off.
void PaintSlash(Picture& p) {
    PaintIcon(p,
              {{[](float x, float y) { return sdf::Segment(x, y, -0.62f, 0.62f, 0.62f, -0.62f, 0.085f); },
                kRed, kRedShade}},
              0.075f);
}

// ---- buttons and panels -----------------------------------------------------

// A rounded button with a lip: the face sits `raise` above the darker base,
// so it looks pushable; pressed, it sits down on it.
Picture RoundedButton(bool pressed) {
    Picture p(256);
    const float cy = 0.03f, hx = 0.88f, hy = 0.84f, r = 0.44f, o = 0.075f, lip = pressed ? 0.0f : 0.14f;
    p.PaintShape(
        WithAlpha(kInk, pressed ? 0.25f : 0.35f),
        [&](float x, float y) { return sdf::Box(x, y, 0.0f, cy - 0.07f, hx, hy, r); }, 0.06f);
    p.PaintShape(kInk, [&](float x, float y) { return sdf::Box(x, y, 0.0f, cy, hx, hy, r); });
    p.PaintShape(kLip, [&](float x, float y) { return sdf::Box(x, y, 0.0f, cy, hx - o, hy - o, r - o); });
    Rgba top = pressed ? Rgba{0.9f, 0.92f, 0.97f, 1.0f} : kWhite;
    p.PaintShape([&](float, float y) { return Gradient(top, kWhiteShade, y, -0.7f, 0.7f); },
                 [&](float x, float y) {
                     return sdf::Box(x, y, 0.0f, cy + lip * 0.5f, hx - o, hy - o - lip * 0.5f, r - o);
                 });
    // A gloss stripe near the top, inside the top border.
    p.PaintShape(WithAlpha(kWhite, pressed ? 0.35f : 0.6f), [&](float x, float y) {
        return sdf::Box(x, y, 0.0f, cy + 0.57f + lip * 0.5f - (pressed ? 0.05f : 0.0f), 0.55f, 0.08f, 0.08f);
    });
    return p;
}

Picture CircleButton(bool pressed) {
    Picture p(256);
    const float lip = pressed ? 0.0f : 0.12f;
    p.PaintShape(
        WithAlpha(kInk, pressed ? 0.25f : 0.35f),
        [](float x, float y) { return sdf::Circle(x, y, 0.0f, -0.06f, 0.9f); }, 0.06f);
    p.PaintShape(kInk, [](float x, float y) { return sdf::Circle(x, y, 0.0f, 0.0f, 0.9f); });
    p.PaintShape(kLip, [](float x, float y) { return sdf::Circle(x, y, 0.0f, 0.0f, 0.82f); });
    Rgba top = pressed ? Rgba{0.9f, 0.92f, 0.97f, 1.0f} : kWhite;
    p.PaintShape([&](float, float y) { return Gradient(top, kWhiteShade, y, -0.7f, 0.7f); },
                 [&](float x, float y) {
                     return sdf::Intersect(sdf::Circle(x, y, 0.0f, lip, 0.82f),
                                           sdf::Circle(x, y, 0.0f, 0.0f, 0.82f));
                 });
    p.PaintShape(WithAlpha(kWhite, pressed ? 0.3f : 0.55f), [&](float x, float y) {
        return Ellipse(0.0f, 0.52f + lip * 0.5f, 0.42f, 0.12f, 0.0f)(x, y);
    });
    return p;
}

Picture Panel() {
    Picture p(256);
    p.PaintShape(
        WithAlpha(kInk, 0.3f),
        [](float x, float y) { return sdf::Box(x, y, 0.0f, -0.06f, 0.9f, 0.88f, 0.42f); }, 0.07f);
    p.PaintShape(kInk, [](float x, float y) { return sdf::Box(x, y, 0.0f, 0.02f, 0.9f, 0.88f, 0.42f); });
    p.PaintShape(
        [](float, float y) {
            return Gradient(kWhite, Rgba{0.92f, 0.94f, 0.99f, 1.0f}, y);
        },
        [](float x, float y) { return sdf::Box(x, y, 0.0f, 0.02f, 0.845f, 0.825f, 0.365f); });
    return p;
}

Picture BarFill() {
    Picture p(256, 64);  // units: 32 pixels; the picture is 8 x 2
    p.PaintShape([](float, float y) { return Gradient(kWhite, kWhiteShade, y, -0.9f, 0.9f); },
                 [](float x, float y) { return sdf::Box(x, y, 0.0f, 0.0f, 3.94f, 0.94f, 0.94f); });
    p.PaintShape(WithAlpha(kWhite, 0.6f),
                 [](float x, float y) { return sdf::Box(x, y, 0.0f, 0.42f, 3.4f, 0.16f, 0.16f); });
    return p;
}

// White, clear at the bottom and solid at the top: laid over a colour, a
// soft sky or a panel's shading.
Picture Gradient() {
    Picture p(8, 256);
    p.Paint(kWhite, [&](float, float y) { return Smooth(-p.HalfHeight(), p.HalfHeight(), y); });
    return p;
}

// ---- icons ------------------------------------------------------------------

Picture Icon(const std::vector<Part>& parts) {
    Picture p(256);
    PaintIcon(p, parts);
    return p;
}

Part White(Shape s) { return Part{std::move(s), kWhite, kWhiteShade}; }

Shape PlayShape() { return Rounded({{-0.3f, 0.52f}, {-0.3f, -0.52f}, {0.56f, 0.0f}}, 0.12f); }
Shape PauseShape() {
    return [](float x, float y) {
        return sdf::Union(sdf::Box(x, y, -0.27f, 0.0f, 0.16f, 0.58f, 0.1f),
                          sdf::Box(x, y, 0.27f, 0.0f, 0.16f, 0.58f, 0.1f));
    };
}
Shape CloseShape() {
    return [](float x, float y) {
        return sdf::Union(sdf::Segment(x, y, -0.46f, -0.46f, 0.46f, 0.46f, 0.17f),
                          sdf::Segment(x, y, -0.46f, 0.46f, 0.46f, -0.46f, 0.17f));
    };
}
Shape ChevronShape(float dir) {
    return [dir](float x, float y) {
        float u = x * dir;
        return sdf::Union(sdf::Segment(u, y, -0.2f, 0.52f, 0.3f, 0.0f, 0.17f),
                          sdf::Segment(u, y, 0.3f, 0.0f, -0.2f, -0.52f, 0.17f));
    };
}
// On to the next: the play triangle running into a bar.
Shape NextLevelShape() {
    return [](float x, float y) {
        return sdf::Union(Rounded({{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.28f, 0.0f}}, 0.12f)(x, y),
                          sdf::Box(x, y, 0.5f, 0.0f, 0.1f, 0.58f, 0.08f));
    };
}
// A U-turn: over the top from the right, ending in a head pointing down at
// the left.
Shape BackShape() {
    Shape arc = Arc(0.08f, -0.02f, 0.4f, 0.0f, kPi, 0.13f);
    Shape stem = [](float x, float y) { return sdf::Segment(x, y, 0.48f, -0.02f, 0.48f, -0.4f, 0.13f); };
    Shape head = Rounded({{-0.62f, 0.02f}, {-0.02f, 0.02f}, {-0.32f, -0.46f}}, 0.06f);
    return [=](float x, float y) { return sdf::Union(sdf::Union(arc(x, y), stem(x, y)), head(x, y)); };
}
std::vector<Part> MusicParts() {
    Shape heads = [](float x, float y) {
        return sdf::Union(Ellipse(-0.36f, -0.44f, 0.22f, 0.16f, 0.35f)(x, y),
                          Ellipse(0.34f, -0.28f, 0.22f, 0.16f, 0.35f)(x, y));
    };
    Shape stems = [](float x, float y) {
        return sdf::Union(sdf::Box(x, y, -0.2f, 0.05f, 0.065f, 0.5f, 0.03f),
                          sdf::Box(x, y, 0.5f, 0.21f, 0.065f, 0.5f, 0.03f));
    };
    Shape beam = Rounded({{-0.265f, 0.55f}, {0.565f, 0.71f}, {0.565f, 0.47f}, {-0.265f, 0.31f}}, 0.02f);
    return {White(
        [=](float x, float y) { return sdf::Union(sdf::Union(heads(x, y), stems(x, y)), beam(x, y)); })};
}
std::vector<Part> SpeakerParts() {
    Shape body = [](float x, float y) { return sdf::Box(x, y, -0.5f, 0.0f, 0.15f, 0.22f, 0.05f); };
    Shape cone = Rounded({{-0.42f, 0.2f}, {-0.08f, 0.5f}, {-0.08f, -0.5f}, {-0.42f, -0.2f}}, 0.04f);
    Shape waves = [](float x, float y) {
        return sdf::Union(Arc(-0.08f, 0.0f, 0.3f, -0.9f, 0.9f, 0.075f)(x, y),
                          Arc(-0.08f, 0.0f, 0.56f, -0.85f, 0.85f, 0.075f)(x, y));
    };
    return {
        White([=](float x, float y) { return sdf::Union(sdf::Union(body(x, y), cone(x, y)), waves(x, y)); })};
}

Picture LockIcon() {
    Picture p(256);
    Part shackle{[](float x, float y) {
                     return sdf::Union(Arc(0.0f, 0.12f, 0.3f, 0.0f, kPi, 0.09f)(x, y),
                                       sdf::Union(sdf::Segment(x, y, -0.3f, 0.12f, -0.3f, -0.1f, 0.09f),
                                                  sdf::Segment(x, y, 0.3f, 0.12f, 0.3f, -0.1f, 0.09f)));
                 },
                 Rgba{0.88f, 0.91f, 0.96f, 1.0f}, Rgba{0.58f, 0.63f, 0.74f, 1.0f}};
    Part body{[](float x, float y) { return sdf::Box(x, y, 0.0f, -0.3f, 0.52f, 0.4f, 0.13f); }, kGold,
              kGoldShade};
    PaintIcon(p, {shackle, body});
    p.PaintShape(kInk, [](float x, float y) {
        return sdf::Union(sdf::Circle(x, y, 0.0f, -0.2f, 0.11f),
                          sdf::Box(x, y, 0.0f, -0.38f, 0.05f, 0.15f, 0.04f));
    });
    return p;
}

Picture StarIcon(bool filled) {
    Shape star = Rounded(StarPoints(0.0f, -0.02f, 0.72f, 0.34f), 0.07f);
    if (filled) return Icon({{star, kGold, kGoldShade}});
    return Icon({{star, Rgba{0.74f, 0.78f, 0.88f, 1.0f}, Rgba{0.52f, 0.57f, 0.7f, 1.0f}}});
}

Picture CoinIcon() {
    Picture p(256);
    PaintIcon(p,
              {{[](float x, float y) { return sdf::Circle(x, y, 0.0f, 0.0f, 0.72f); }, kGold, kGoldShade}});
    // A rim and a star pressed into the middle.
    p.PaintShape(WithAlpha(Rgba{0.8f, 0.45f, 0.05f, 1.0f}, 0.7f),
                 [](float x, float y) { return std::fabs(sdf::Circle(x, y, 0.0f, 0.0f, 0.54f)) - 0.035f; });
    p.PaintShape(Rgba{0.86f, 0.52f, 0.08f, 1.0f}, Rounded(StarPoints(0.0f, -0.04f, 0.36f, 0.17f), 0.03f));
    p.PaintShape(Rgba{1.0f, 0.93f, 0.55f, 1.0f}, Rounded(StarPoints(0.0f, -0.01f, 0.34f, 0.16f), 0.03f));
    return p;
}

Picture HeartIcon() {
    Shape heart = [](float x, float y) {
        float lobes = sdf::Union(sdf::Circle(x, y, -0.3f, 0.2f, 0.36f), sdf::Circle(x, y, 0.3f, 0.2f, 0.36f));
        float tip = PolygonDistance({{-0.62f, 0.1f}, {0.62f, 0.1f}, {0.0f, -0.66f}}, x, y) - 0.04f;
        return sdf::Union(lobes, tip);
    };
    return Icon({{heart, Rgba{1.0f, 0.45f, 0.55f, 1.0f}, Rgba{0.9f, 0.16f, 0.33f, 1.0f}}});
}

Picture StoreIcon() {
    Picture p(256);
    Part handle{Arc(0.0f, 0.22f, 0.28f, 0.0f, kPi, 0.075f), kWhite, kWhiteShade};
    Part bag{Rounded({{-0.5f, 0.24f}, {0.5f, 0.24f}, {0.58f, -0.62f}, {-0.58f, -0.62f}}, 0.08f),
             Rgba{0.78f, 0.52f, 1.0f, 1.0f}, Rgba{0.55f, 0.3f, 0.9f, 1.0f}};
    PaintIcon(p, {handle, bag});
    PaintIcon(p, {{Rounded(StarPoints(0.0f, -0.2f, 0.28f, 0.13f), 0.03f), kGold, kGoldShade}}, 0.05f);
    return p;
}

Picture BanIcon() {
    Picture p(256);
    PaintIcon(p,
              {{[](float x, float y) {
                    return sdf::Union(std::fabs(sdf::Circle(x, y, 0.0f, 0.0f, 0.62f)) - 0.1f,
                                      sdf::Segment(x, y, -0.44f, 0.44f, 0.44f, -0.44f, 0.1f));
                },
                kRed, kRedShade}},
              0.075f);
    return p;
}

// A circular arrow turning clockwise, its head at the top pointing across
// the gap it leaves: "again".
Picture RestartIcon() {
    const float cx = 0.0f, cy = -0.04f, radius = 0.46f;
    const float a0 = 0.72f * kPi, a1 = 2.28f * kPi;  // the gap lies between 0.28 and 0.72 of a half turn
    Shape arc = Arc(cx, cy, radius, a0, a1, 0.13f);
    // The head sits at the arc's upper end and points clockwise along it.
    const float ex = cx + radius * std::cos(a0), ey = cy + radius * std::sin(a0);
    const float tx = std::sin(a0), ty = -std::cos(a0);  // direction of travel
    const float nx = std::cos(a0), ny = std::sin(a0);   // outward
    Shape head = Rounded({{ex + tx * 0.38f, ey + ty * 0.38f},
                          {ex + nx * 0.3f, ey + ny * 0.3f},
                          {ex - nx * 0.3f, ey - ny * 0.3f}},
                         0.05f);
    return Icon({White([=](float x, float y) { return sdf::Union(arc(x, y), head(x, y)); })});
}

// A house: the way back to the menu.
Picture HomeIcon() {
    Shape roof = Rounded({{0.0f, 0.66f}, {0.68f, 0.04f}, {-0.68f, 0.04f}}, 0.07f);
    Shape walls = [](float x, float y) { return sdf::Box(x, y, 0.0f, -0.3f, 0.44f, 0.36f, 0.06f); };
    Shape chimney = [](float x, float y) { return sdf::Box(x, y, 0.38f, 0.42f, 0.08f, 0.2f, 0.03f); };
    Part house{
        [=](float x, float y) { return sdf::Union(sdf::Union(roof(x, y), walls(x, y)), chimney(x, y)); },
        kWhite, kWhiteShade};
    Picture p(256);
    PaintIcon(p, {house});
    // The door, cut in the ink.
    p.PaintShape(kInk, [](float x, float y) { return sdf::Box(x, y, 0.0f, -0.42f, 0.13f, 0.24f, 0.08f); });
    return p;
}

// A screen with a play mark on it: "watch a video". It goes on the
// continue button, so a child sees that a video comes first.
Picture VideoIcon() {
    Picture p(256);
    Part screen{[](float x, float y) { return sdf::Box(x, y, 0.0f, 0.06f, 0.68f, 0.48f, 0.14f); },
                Rgba{0.55f, 0.85f, 1.0f, 1.0f}, Rgba{0.24f, 0.56f, 0.95f, 1.0f}};
    Part stand{[](float x, float y) {
                   return sdf::Union(sdf::Box(x, y, 0.0f, -0.54f, 0.08f, 0.1f, 0.02f),
                                     sdf::Box(x, y, 0.0f, -0.66f, 0.32f, 0.06f, 0.06f));
               },
               kWhite, kWhiteShade};
    PaintIcon(p, {stand, screen});
    PaintIcon(p, {White(Rounded({{-0.16f, 0.32f}, {-0.16f, -0.2f}, {0.3f, 0.06f}}, 0.06f))}, 0.06f);
    return p;
}

// A heart broken in two by a zig-zag crack: the hero has no hit points left.
Picture BrokenHeartIcon() {
    Shape heart = [](float x, float y) {
        float lobes = sdf::Union(sdf::Circle(x, y, -0.3f, 0.2f, 0.36f), sdf::Circle(x, y, 0.3f, 0.2f, 0.36f));
        float tip = PolygonDistance({{-0.62f, 0.1f}, {0.62f, 0.1f}, {0.0f, -0.66f}}, x, y) - 0.04f;
        return sdf::Union(lobes, tip);
    };
    // The crack runs from the dip at the top to the tip; each half is the
    // heart minus a strip on the other side of it, pulled a little apart.
    const std::vector<std::pair<float, float>> crack = {
        {0.02f, 0.5f}, {-0.1f, 0.26f}, {0.08f, 0.04f}, {-0.08f, -0.2f}, {0.02f, -0.7f}};
    auto side = [crack](float x, float y) {
        // Positive to the right of the crack line.
        for (std::size_t i = 0; i + 1 < crack.size(); ++i) {
            auto [ax, ay] = crack[i];
            auto [bx, by] = crack[i + 1];
            if (y <= ay && y >= by) return x - (ax + (bx - ax) * (y - ay) / (by - ay));
        }
        return x - crack.back().first;
    };
    const float gap = 0.045f, apart = 0.05f;
    Shape left = [=](float x, float y) {
        float xs = x + apart;
        return sdf::Intersect(heart(xs, y), side(xs, y) + gap);
    };
    Shape right = [=](float x, float y) {
        float xs = x - apart;
        return sdf::Intersect(heart(xs, y), -side(xs, y) + gap);
    };
    const Rgba top{1.0f, 0.45f, 0.55f, 1.0f}, bottom{0.9f, 0.16f, 0.33f, 1.0f};
    return Icon({{left, top, bottom}, {right, top, bottom}});
}

Picture WithSlash(const std::vector<Part>& parts) {
    Picture p(256);
    PaintIcon(p, parts);
    PaintSlash(p);
    return p;
}

// A cog: a ring of rounded teeth around a disc with a hole.
Shape GearShape() {
    return [](float x, float y) {
        float r = std::hypot(x, y);
        float a = std::atan2(y, x);
        // Eight teeth: the angle to the nearest tooth's middle, as an arc length.
        const float step = kPi / 4.0f;
        float nearest = std::round(a / step) * step;
        float u = std::fabs(a - nearest) * r;
        float tooth = sdf::Box(u, r, 0.0f, 0.55f, 0.11f, 0.16f, 0.05f);
        float body = r - 0.5f;
        float hole = 0.2f - r;
        return sdf::Intersect(sdf::Union(body, tooth), hole);
    };
}

// A lower-case i: a dot over a stem with a little foot.
Shape InfoShape() {
    return [](float x, float y) {
        float dot = sdf::Circle(x, y, 0.02f, 0.5f, 0.15f);
        float stem = sdf::Box(x, y, 0.02f, -0.12f, 0.12f, 0.36f, 0.08f);
        float flag = sdf::Box(x, y, -0.1f, 0.18f, 0.12f, 0.07f, 0.05f);
        float foot = sdf::Box(x, y, 0.02f, -0.44f, 0.26f, 0.07f, 0.06f);
        return sdf::Union(sdf::Union(dot, stem), sdf::Union(flag, foot));
    };
}

// The red dot on a button that says something new waits there: a white rim
// inside the dark outline, so it stands out on any button colour.
Picture Badge() {
    Picture p(128);
    p.PaintShape(
        WithAlpha(kInk, 0.35f), [](float x, float y) { return sdf::Circle(x, y, 0.0f, -0.06f, 0.92f); },
        0.06f);
    p.PaintShape(kInk, [](float x, float y) { return sdf::Circle(x, y, 0.0f, 0.0f, 0.92f); });
    p.PaintShape(kWhite, [](float x, float y) { return sdf::Circle(x, y, 0.0f, 0.0f, 0.8f); });
    p.PaintShape([](float, float y) { return Gradient(kRed, kRedShade, y); },
                 [](float x, float y) { return sdf::Circle(x, y, 0.0f, 0.0f, 0.66f); });
    return p;
}

// Twelve soft rays from the middle, fading out towards the rim: laid
// behind a prize, tinted gold, they make it shine.
Picture Rays() {
    Picture p(512);
    p.Paint(kWhite, [](float x, float y) {
        const float r = std::hypot(x, y);
        if (r < 1e-4f) return 1.0f;
        const float a = std::atan2(y, x);
        // Wedges that widen outwards: the angular distance to the nearest ray's axis.
        const float sector = 2.0f * kPi / 12.0f;
        float d = std::fabs(std::remainder(a, sector));
        float ray = 1.0f - Smooth(0.16f, 0.24f, d);
        float glow = 1.0f - Smooth(0.0f, 0.5f, r);
        float fade = 1.0f - Smooth(0.35f, 0.98f, r);
        return std::max(ray * fade, glow * 0.8f);
    });
    return p;
}

// A ribbon for the title: a band arched like a smile turned over, with
// folded tails at both ends behind it; white so the scene tints it.
Picture Ribbon() {
    Picture p(1024, 320);  // units: 160 pixels; the picture is 6.4 x 2
    // The band's middle line drops towards the ends.
    auto middle = [](float x) { return 0.2f - 0.045f * x * x; };
    auto band = [&](float x, float y) {
        return sdf::Intersect(std::fabs(x) - 2.55f, std::fabs(y - middle(x)) - 0.5f);
    };
    auto tail = [&](float x, float y, float side) {
        float u = x * side;  // the tail's own frame, pointing outwards
        std::vector<std::pair<float, float>> v = {
            {2.25f, 0.0f}, {3.02f, 0.0f}, {2.78f, -0.42f}, {3.02f, -0.84f}, {2.25f, -0.84f}};
        return PolygonDistance(v, u, y) - 0.05f;
    };
    auto tails = [&](float x, float y) { return sdf::Union(tail(x, y, 1.0f), tail(x, y, -1.0f)); };
    auto all = [&](float x, float y) { return sdf::Union(band(x, y), tails(x, y)); };
    const float o = 0.07f;
    p.PaintShape(
        WithAlpha(kInk, 0.3f), [&](float x, float y) { return all(x, y + 0.08f) - o; }, 0.06f);
    p.PaintShape(kInk, [&](float x, float y) { return all(x, y) - o; });
    // The tails are the back of the band: in shade, under its outline.
    p.PaintShape([&](float, float y) { return Gradient(kWhiteShade, kLip, y, -1.0f, 0.0f); }, tails);
    p.PaintShape(kInk, [&](float x, float y) { return band(x, y) - o; });
    p.PaintShape([&](float x, float y) { return Gradient(kWhite, kWhiteShade, y - middle(x), -0.5f, 0.5f); },
                 band);
    p.PaintShape(WithAlpha(kWhite, 0.6f),
                 [&](float x, float y) { return sdf::Intersect(band(x, y) + 0.06f, -band(x, y + 0.14f)); });
    return p;
}
}  // namespace

std::vector<Recipe> KitRecipes() {
    return {
        {"panel.png", [] { return Panel(); }},
        {"button.png", [] { return RoundedButton(false); }},
        {"button_pressed.png", [] { return RoundedButton(true); }},
        {"button_round.png", [] { return CircleButton(false); }},
        {"button_round_pressed.png", [] { return CircleButton(true); }},
        {"bar_fill.png", [] { return BarFill(); }},
        {"gradient.png", [] { return Gradient(); }},
        {"badge.png", [] { return Badge(); }},
        {"ribbon.png", [] { return Ribbon(); }},
        {"rays.png", [] { return Rays(); }},
        {"icon_gear.png", [] { return Icon({White(GearShape())}); }},
        {"icon_info.png", [] { return Icon({White(InfoShape())}); }},
        {"icon_play.png", [] { return Icon({White(PlayShape())}); }},
        {"icon_pause.png", [] { return Icon({White(PauseShape())}); }},
        {"icon_back.png", [] { return Icon({White(BackShape())}); }},
        {"icon_close.png", [] { return Icon({White(CloseShape())}); }},
        {"icon_next.png", [] { return Icon({White(ChevronShape(1.0f))}); }},
        {"icon_next_level.png", [] { return Icon({White(NextLevelShape())}); }},
        {"icon_previous.png", [] { return Icon({White(ChevronShape(-1.0f))}); }},
        {"icon_music_on.png", [] { return Icon(MusicParts()); }},
        {"icon_music_off.png", [] { return WithSlash(MusicParts()); }},
        {"icon_sound_on.png", [] { return Icon(SpeakerParts()); }},
        {"icon_sound_off.png", [] { return WithSlash(SpeakerParts()); }},
        {"icon_lock.png", [] { return LockIcon(); }},
        {"icon_star.png", [] { return StarIcon(true); }},
        {"icon_star_empty.png", [] { return StarIcon(false); }},
        {"icon_coin.png", [] { return CoinIcon(); }},
        {"icon_heart.png", [] { return HeartIcon(); }},
        {"icon_store.png", [] { return StoreIcon(); }},
        {"icon_ban.png", [] { return BanIcon(); }},
        {"icon_restart.png", [] { return RestartIcon(); }},
        {"icon_home.png", [] { return HomeIcon(); }},
        {"icon_video.png", [] { return VideoIcon(); }},
        {"icon_heart_broken.png", [] { return BrokenHeartIcon(); }},
    };
}
