#include <gtest/gtest.h>

#include "engine/render/ProceduralMesh.h"

namespace {
struct ShapeCase {
    const char* name;
    Vec3 size;  // extent of the bounding box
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
    // All shapes are convex around the origin (the plane faces up): every
    // real triangle must face away from the centre, or culling eats it.
    int checked = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        ASSERT_LT(mesh->indices[i + 2], mesh->vertices.size());
        const Vec3& a = mesh->vertices[mesh->indices[i]].position;
        const Vec3& b = mesh->vertices[mesh->indices[i + 1]].position;
        const Vec3& c = mesh->vertices[mesh->indices[i + 2]].position;
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;
        Vec3 outward = extent.y < 1e-3f ? kUp : (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(n, outward), 0.0f) << GetParam().name << " triangle " << i / 3;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ShapeTest,
                         ::testing::Values(ShapeCase{"Box", {1, 1, 1}}, ShapeCase{"Sphere", {1, 1, 1}},
                                           ShapeCase{"Capsule", {1, 2, 1}}, ShapeCase{"Cylinder", {1, 2, 1}},
                                           ShapeCase{"Cone", {1, 1, 1}}, ShapeCase{"Plane", {1, 0, 1}},
                                           ShapeCase{"Coin", {1, 1, 0.1f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProceduralMesh, UnknownNameGivesNothing) {
    EXPECT_FALSE(ProceduralMesh::ByName("Teapot").has_value());
    EXPECT_FALSE(ProceduralMesh::ByName("box").has_value());
    for (const std::string& n : ProceduralMesh::Names())
        EXPECT_TRUE(ProceduralMesh::ByName(n).has_value()) << n;
}
}  // namespace
