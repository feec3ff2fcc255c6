#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/ProceduralMesh.h"

namespace {
// Which way is out at a point of a shape's surface.
using Outward = Vec3 (*)(const Vec3& p, const Vec3& extent);

// Every shape but the ring surrounds the origin and is seen whole from it
// (the plane faces up), so out is away from the middle.
Vec3 FromCentre(const Vec3& p, const Vec3& extent) { return extent.y < 1e-3f ? kUp : p; }
// The ring's out is away from the circle through the middle of its tube.
Vec3 FromTubeCentre(const Vec3& p, const Vec3&) {
    Vec3 flat(p.x, 0.0f, p.z);
    return p - flat * (0.4f / std::max(glm::length(flat), 1e-6f));
}

struct ShapeCase {
    const char* name;
    Vec3 size;                     // extent of the bounding box
    Outward outward = FromCentre;  // null: left to the closed-surface test below
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, HasUnitSizeValidIndicesAndOutwardWinding) {
    auto mesh = ProceduralMesh::ByName(GetParam().name);
    ASSERT_TRUE(mesh.has_value());
    ASSERT_GT(mesh->TriangleCount(), 0u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh->vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    Vec3 extent = hi - lo;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(extent[i], GetParam().size[i], 1e-3f) << GetParam().name << " axis " << i;
    EXPECT_NEAR(glm::length((hi + lo) * 0.5f), 0.0f, 1e-3f) << "centred on the origin";
    // Every real triangle must face out, or culling eats it.
    int checked = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        ASSERT_LT(mesh->indices[i + 2], mesh->vertices.size());
        const Vec3& a = mesh->vertices[mesh->indices[i]].position;
        const Vec3& b = mesh->vertices[mesh->indices[i + 1]].position;
        const Vec3& c = mesh->vertices[mesh->indices[i + 2]].position;
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;
        ++checked;
        if (!GetParam().outward) continue;
        Vec3 outward = GetParam().outward((a + b + c) / 3.0f, extent);
        EXPECT_GT(glm::dot(n, outward), 0.0f) << GetParam().name << " triangle " << i / 3;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ShapeTest,
                         ::testing::Values(ShapeCase{"Box", {1, 1, 1}}, ShapeCase{"Sphere", {1, 1, 1}},
                                           ShapeCase{"Capsule", {1, 2, 1}}, ShapeCase{"Cylinder", {1, 2, 1}},
                                           ShapeCase{"Cone", {1, 1, 1}}, ShapeCase{"Plane", {1, 0, 1}},
                                           ShapeCase{"Coin", {1, 1, 0.1f}},
                                           ShapeCase{"Torus", {1, 0.2f, 1}, FromTubeCentre},
                                           ShapeCase{"Hemisphere", {1, 0.5f, 1}},
                                           ShapeCase{"Star", {1, 0.951f, 0.2f}},
                                           ShapeCase{"Heart", {1, 0.885f, 0.2f}},
                                           ShapeCase{"StarFrame", {1, 0.951f, 0.2f}, nullptr},
                                           ShapeCase{"HeartFrame", {1, 0.885f, 0.2f}, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralMesh, UnknownNameGivesNothing) {
    EXPECT_FALSE(ProceduralMesh::ByName("Teapot").has_value());
    EXPECT_FALSE(ProceduralMesh::ByName("box").has_value());
    for (const std::string& n : ProceduralMesh::Names())
        EXPECT_TRUE(ProceduralMesh::ByName(n).has_value()) << n;
}
}  // namespace

// Crossings of the ray from `from` along `dir` with the mesh's triangles.
int Crossings(const MeshData& mesh, const Vec3& from, const Vec3& dir) {
    int hits = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[i]].position;
        const Vec3 e1 = mesh.vertices[mesh.indices[i + 1]].position - a;
        const Vec3 e2 = mesh.vertices[mesh.indices[i + 2]].position - a;
        const Vec3 p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::fabs(det) < 1e-12f) continue;
        const Vec3 t = from - a;
        const float u = glm::dot(t, p) / det;
        const Vec3 q = glm::cross(t, e1);
        const float v = glm::dot(dir, q) / det;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f) continue;
        if (glm::dot(e2, q) / det > 0.0f) ++hits;
    }
    return hits;
}

// The closed shapes, rings and frames with holes too: just off each face,
// along its winding, is outside the solid (a ray from there crosses the
// surface an even number of times), and just behind it inside. Culling
// keeps exactly the faces that wind this way.
TEST(ProceduralMesh, ClosedShapesWindEveryFaceOutward) {
    const Vec3 dir = math::Normalized(Vec3(0.3137f, 0.7071f, 0.6335f));
    for (const char* name :
         {"Box", "Sphere", "Cylinder", "Torus", "Hemisphere", "Star", "Heart", "StarFrame", "HeartFrame"}) {
        auto mesh = ProceduralMesh::ByName(name);
        ASSERT_TRUE(mesh) << name;
        int wrong = 0, checked = 0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vec3& a = mesh->vertices[mesh->indices[i]].position;
            const Vec3& b = mesh->vertices[mesh->indices[i + 1]].position;
            const Vec3& c = mesh->vertices[mesh->indices[i + 2]].position;
            Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-7f) continue;
            n = math::Normalized(n);
            const Vec3 centre = (a + b + c) / 3.0f;
            ++checked;
            if (Crossings(*mesh, centre + n * 1e-3f, dir) % 2 != 0 ||
                Crossings(*mesh, centre - n * 1e-3f, dir) % 2 != 1)
                ++wrong;
        }
        EXPECT_GT(checked, 0) << name;
        EXPECT_EQ(wrong, 0) << name << ": faces winding inward";
    }
}

// The shapes made for worn things: the dome's base is flat and closed, the
// ring's hole is open, the slabs are solid and the frames hollow.
TEST(ProceduralMesh, DomeRingAndSlabsHaveTheirShape) {
    auto dome = ProceduralMesh::Hemisphere();
    int base = 0;
    for (const MeshVertex& v : dome.vertices)
        if (std::fabs(v.position.y + 0.25f) < 1e-4f && v.normal.y < -0.99f) ++base;
    EXPECT_GT(base, 8) << "a flat base facing down";
    for (const MeshVertex& v : dome.vertices) EXPECT_GE(v.position.y, -0.25f - 1e-4f);

    auto ring = ProceduralMesh::Torus();
    for (const MeshVertex& v : ring.vertices) {
        float r = glm::length(Vec2(v.position.x, v.position.z));
        EXPECT_GE(r, 0.3f - 1e-4f) << "nothing inside the hole";
        EXPECT_LE(r, 0.5f + 1e-4f);
    }

    for (const char* slab : {"Star", "Heart", "StarFrame", "HeartFrame"}) {
        auto mesh = ProceduralMesh::ByName(slab);
        ASSERT_TRUE(mesh);
        // A closed surface: the signed volume is the same whichever point it
        // is measured from, and positive when every face winds outward.
        double volume = 0.0;
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vec3& a = mesh->vertices[mesh->indices[i]].position;
            const Vec3& b = mesh->vertices[mesh->indices[i + 1]].position;
            const Vec3& c = mesh->vertices[mesh->indices[i + 2]].position;
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
        EXPECT_GT(volume, 0.02) << slab;
        EXPECT_LT(volume, 0.2) << slab << ": no larger than its box";
    }
    // The frames are open in the middle: nothing there along z.
    for (const char* frame : {"StarFrame", "HeartFrame"}) {
        auto mesh = ProceduralMesh::ByName(frame);
        const Vec3 nearMiddle(0.013f, 0.021f, -1.0f);
        EXPECT_EQ(Crossings(*mesh, nearMiddle, kForward), 0) << frame;
        const char* slab = std::string(frame) == "StarFrame" ? "Star" : "Heart";
        EXPECT_EQ(Crossings(*ProceduralMesh::ByName(slab), nearMiddle, kForward), 2)
            << slab << " is solid there";
    }
}
