#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
constexpr float kPi = 3.14159265358979f;

struct ProfilePoint {
    float radius;
    float y;
    Vec2 normal;  // (outward, up) in the profile plane
    float v;
};

// Sweeps a profile around y: rings of `segments + 1` vertices (the seam is
// doubled so the texture wraps cleanly).
void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float a = u * 2.0f * kPi;
            float c = std::cos(a), sn = std::sin(a);
            mesh.vertices.push_back({Vec3(p.radius * sn, p.y, p.radius * c),
                                     math::Normalized(Vec3(p.normal.x * sn, p.normal.y, p.normal.x * c)),
                                     Vec2(u, p.v)});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t i0 = base + static_cast<uint32_t>(r) * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            mesh.indices.insert(mesh.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
    }
}

// Flat disc at height y facing up (+1) or down (-1).
void Disc(MeshData& mesh, float radius, float y, float facing, int segments) {
    uint32_t centre = static_cast<uint32_t>(mesh.vertices.size());
    Vec3 n(0.0f, facing, 0.0f);
    mesh.vertices.push_back({Vec3(0.0f, y, 0.0f), n, Vec2(0.5f)});
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / segments * 2.0f * kPi;
        float c = std::cos(a), sn = std::sin(a);
        mesh.vertices.push_back(
            {Vec3(radius * sn, y, radius * c), n, Vec2(0.5f + 0.5f * sn, 0.5f + 0.5f * c)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

std::vector<ProfilePoint> Arc(float radius, float centreY, float fromAngle, float toAngle, int steps,
                              float v0, float v1) {
    std::vector<ProfilePoint> pts;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        float a = fromAngle + (toAngle - fromAngle) * t;  // angle from the -y pole
        Vec2 n(std::sin(a), -std::cos(a));
        pts.push_back({radius * n.x, centreY + radius * n.y, n, v0 + (v1 - v0) * t});
    }
    return pts;
}

// A flat outline in the xy plane (around the origin, which must see all of
// it from inside), made into a slab `depth` thick that faces along z like
// the coin; with `hole` above 0 a frame round a hole of the same outline
// that much smaller. Smooth sides share one normal at each outline point (a
// heart's curve); sharp ones give each edge its own (a star's points).
MeshData Extrude(std::vector<Vec2> outline, float depth, bool smoothSides, float hole = 0.0f) {
    // Centre the outline's box on the origin and make its larger side 1.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec2 mid = (lo + hi) * 0.5f;
    const float scale = 1.0f / std::max(hi.x - lo.x, hi.y - lo.y);
    for (Vec2& p : outline) p = (p - mid) * scale;
    std::vector<Vec2> inner;
    for (const Vec2& p : outline) inner.push_back(p * hole);

    MeshData mesh;
    const float half = depth * 0.5f;
    const uint32_t n = static_cast<uint32_t>(outline.size());
    for (float facing : {1.0f, -1.0f}) {
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        const Vec3 normal(0.0f, 0.0f, facing);
        for (const Vec2& p : outline)
            mesh.vertices.push_back({Vec3(p, half * facing), normal, p + Vec2(0.5f)});
        if (hole > 0.0f) {
            for (const Vec2& p : inner)
                mesh.vertices.push_back({Vec3(p, half * facing), normal, p + Vec2(0.5f)});
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t j = (i + 1) % n;
                mesh.indices.insert(mesh.indices.end(),
                                    {base + i, base + j, base + n + i, base + n + i, base + j, base + n + j});
            }
        } else {
            mesh.vertices.push_back({Vec3(0.0f, 0.0f, half * facing), normal, Vec2(0.5f)});
            for (uint32_t i = 0; i < n; ++i)
                mesh.indices.insert(mesh.indices.end(), {base + n, base + i, base + (i + 1) % n});
        }
    }
    // `out` +1: the sides face away from the middle; -1: into the hole.
    // Either way round the outline was given: its signed area tells.
    float area = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float turn = area > 0.0f ? 1.0f : -1.0f;
    auto sides = [&](const std::vector<Vec2>& loop, float out) {
        auto edgeNormal = [&](uint32_t i) {
            const Vec2 a = loop[i], b = loop[(i + 1) % n];
            return math::Normalized(Vec2(b.y - a.y, a.x - b.x)) * (turn * out);
        };
        float along = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t j = (i + 1) % n;
            // Smooth along a curve, but a corner (the heart's dip and tip) stays sharp.
            auto blend = [&](Vec2 own, Vec2 other) {
                return smoothSides && glm::dot(own, other) > 0.5f ? math::Normalized(own + other) : own;
            };
            const Vec2 ni = blend(edgeNormal(i), edgeNormal((i + n - 1) % n));
            const Vec2 nj = blend(edgeNormal(i), edgeNormal(j));
            const float next = along + glm::length(loop[j] - loop[i]);
            const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back({Vec3(loop[i], half), Vec3(ni, 0.0f), Vec2(along, 1.0f)});
            mesh.vertices.push_back({Vec3(loop[i], -half), Vec3(ni, 0.0f), Vec2(along, 0.0f)});
            mesh.vertices.push_back({Vec3(loop[j], half), Vec3(nj, 0.0f), Vec2(next, 1.0f)});
            mesh.vertices.push_back({Vec3(loop[j], -half), Vec3(nj, 0.0f), Vec2(next, 0.0f)});
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
            along = next;
        }
    };
    sides(outline, 1.0f);
    if (hole > 0.0f) sides(inner, -1.0f);
    return mesh;
}

std::vector<Vec2> StarOutline() {
    std::vector<Vec2> outline;
    // Five chubby points, one straight up.
    for (int i = 0; i < 10; ++i) {
        float a = static_cast<float>(i) / 10.0f * 2.0f * kPi;
        float r = i % 2 == 0 ? 0.5f : 0.25f;
        outline.push_back(Vec2(r * std::sin(a), r * std::cos(a)));
    }
    return outline;
}

// Two round lobes meeting in a dip at the top, and the straight lines from
// the tip at the bottom that just touch them.
std::vector<Vec2> HeartOutline(int segments) {
    const Vec2 lobe(0.25f, 0.15f), tip(0.0f, -0.5f);
    const float radius = 0.27f;
    // Where the line from the tip touches the right lobe, and where the lobes meet.
    const Vec2 toTip = tip - lobe;
    const float touch = std::atan2(toTip.y, toTip.x) + std::acos(radius / glm::length(toTip));
    const float dip = std::atan2(std::sqrt(radius * radius - lobe.x * lobe.x), -lobe.x);
    const int arc = std::max(4, segments * 2 / 5), line = std::max(1, segments / 10);
    std::vector<Vec2> right;  // from the tip round the right lobe to the dip
    const Vec2 touchPoint = lobe + radius * Vec2(std::cos(touch), std::sin(touch));
    for (int i = 0; i < line; ++i) right.push_back(glm::mix(tip, touchPoint, static_cast<float>(i) / line));
    for (int i = 0; i < arc; ++i) {
        const float a = touch + (dip - touch) * static_cast<float>(i) / arc;
        right.push_back(lobe + radius * Vec2(std::cos(a), std::sin(a)));
    }
    // The left half mirrors it, walked back from the dip to the tip.
    std::vector<Vec2> outline = right;
    outline.push_back(Vec2(0.0f, lobe.y + radius * std::sin(dip)));
    for (size_t i = right.size() - 1; i > 0; --i) outline.push_back(Vec2(-right[i].x, right[i].y));
    return outline;
}

// The hole of a frame, as a share of its outline.
constexpr float kFrameHole = 0.66f;

MeshData Finish(MeshData mesh) {
    mesh.FixWinding();
    return mesh;
}
}  // namespace

MeshData ProceduralMesh::Box() {
    MeshData mesh;
    const Vec3 normals[6] = {kRight, -kRight, kUp, -kUp, kForward, -kForward};
    for (const Vec3& n : normals) {
        Vec3 u = std::fabs(n.y) > 0.5f ? kRight : glm::cross(kUp, n);
        Vec3 v = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vec2& c : corners)
            mesh.vertices.push_back({n * 0.5f + u * (c.x - 0.5f) + v * (c.y - 0.5f), n, c});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Sphere(int segments, int rings) {
    MeshData mesh;
    Lathe(mesh, Arc(0.5f, 0.0f, 0.0f, kPi, rings, 0.0f, 1.0f), segments);
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Capsule(int segments, int capRings) {
    MeshData mesh;
    auto profile = Arc(0.5f, -0.5f, 0.0f, kPi * 0.5f, capRings, 0.0f, 0.25f);
    auto top = Arc(0.5f, 0.5f, kPi * 0.5f, kPi, capRings, 0.75f, 1.0f);
    profile.insert(profile.end(), top.begin(), top.end());
    Lathe(mesh, profile, segments);
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Cylinder(int segments) {
    MeshData mesh;
    Lathe(mesh, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, segments);
    Disc(mesh, 0.5f, 1.0f, 1.0f, segments);
    Disc(mesh, 0.5f, -1.0f, -1.0f, segments);
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Cone(int segments) {
    MeshData mesh;
    Vec2 n = math::Normalized(Vec2(1.0f, 0.5f));
    // The tip is a ring of zero radius so each side keeps its own normal.
    Lathe(mesh, {{0.5f, -0.5f, n, 0.0f}, {0.0f, 0.5f, n, 1.0f}}, segments);
    Disc(mesh, 0.5f, -0.5f, -1.0f, segments);
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Plane() {
    MeshData mesh;
    mesh.vertices = {{{-0.5f, 0, -0.5f}, kUp, {0, 0}},
                     {{0.5f, 0, -0.5f}, kUp, {1, 0}},
                     {{0.5f, 0, 0.5f}, kUp, {1, 1}},
                     {{-0.5f, 0, 0.5f}, kUp, {0, 1}}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Coin(int segments) {
    MeshData mesh;
    const float half = 0.05f;
    Lathe(mesh, {{0.5f, -half, {1, 0}, 0.0f}, {0.5f, half, {1, 0}, 1.0f}}, segments);
    Disc(mesh, 0.5f, half, 1.0f, segments);
    Disc(mesh, 0.5f, -half, -1.0f, segments);
    // Stand the disc up so its faces look along z.
    Quat turn = math::AngleAxis(90.0f, kRight);
    for (MeshVertex& v : mesh.vertices) {
        v.position = turn * v.position;
        v.normal = turn * v.normal;
    }
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Torus(int segments, int tubeSegments) {
    MeshData mesh;
    const float ring = 0.4f, tube = 0.1f;
    std::vector<ProfilePoint> profile;
    // Once round the tube, starting on its inner side: a closed profile whose
    // first point comes again at the end, like the lathe's seam.
    for (int i = 0; i <= tubeSegments; ++i) {
        float a = kPi + static_cast<float>(i) / tubeSegments * 2.0f * kPi;
        Vec2 n(std::cos(a), -std::sin(a));
        profile.push_back({ring + tube * n.x, tube * n.y, n, static_cast<float>(i) / tubeSegments});
    }
    Lathe(mesh, profile, segments);
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Hemisphere(int segments, int rings) {
    MeshData mesh;
    // The dome's box is centred like every shape's: its flat base is 0.25 below.
    Lathe(mesh, Arc(0.5f, -0.25f, kPi * 0.5f, kPi, rings, 0.0f, 1.0f), segments);
    Disc(mesh, 0.5f, -0.25f, -1.0f, segments);
    return Finish(std::move(mesh));
}

MeshData ProceduralMesh::Star() { return Finish(Extrude(StarOutline(), 0.2f, false)); }

MeshData ProceduralMesh::Heart(int segments) { return Finish(Extrude(HeartOutline(segments), 0.2f, true)); }

MeshData ProceduralMesh::StarFrame() { return Finish(Extrude(StarOutline(), 0.2f, false, kFrameHole)); }

MeshData ProceduralMesh::HeartFrame(int segments) {
    return Finish(Extrude(HeartOutline(segments), 0.2f, true, kFrameHole));
}

const std::vector<std::string>& ProceduralMesh::Names() {
    static const std::vector<std::string> names = {"Box",   "Sphere",    "Capsule",   "Cylinder",   "Cone",
                                                   "Plane", "Coin",      "Torus",     "Hemisphere", "Star",
                                                   "Heart", "StarFrame", "HeartFrame"};
    return names;
}

std::optional<MeshData> ProceduralMesh::ByName(const std::string& name) {
    static const std::vector<std::pair<std::string, std::function<MeshData()>>> makers = {
        {"Box", [] { return Box(); }},
        {"Sphere", [] { return Sphere(); }},
        {"Capsule", [] { return Capsule(); }},
        {"Cylinder", [] { return Cylinder(); }},
        {"Cone", [] { return Cone(); }},
        {"Plane", [] { return Plane(); }},
        {"Coin", [] { return Coin(); }},
        {"Torus", [] { return Torus(); }},
        {"Hemisphere", [] { return Hemisphere(); }},
        {"Star", [] { return Star(); }},
        {"Heart", [] { return Heart(); }},
        {"StarFrame", [] { return StarFrame(); }},
        {"HeartFrame", [] { return HeartFrame(); }}};
    for (const auto& [n, make] : makers)
        if (n == name) return make();
    return std::nullopt;
}
