/*
 * Gives a collider its triangle mesh, from a built-in shape, a replaceable provider function or
 * explicit lists in a scene file. Each route ends in SetTriangles, which checks the indices before
 * it stores anything and then signals the shape change. A mesh name and explicit lists exclude
 * each other: SetTriangles clears the name, and SetMesh sets it again afterwards. The property
 * functions at the end depend on this, since a named mesh is saved with empty lists that must not
 * wipe it on load.
 */
#include "engine/physics/MeshCollider.h"

#include <limits>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

namespace {
// A function-local static is built on first use, so a provider can be set even during static
// initialisation in another source file.
MeshCollider::MeshProvider& Provider() {
    static MeshCollider::MeshProvider provider;
    return provider;
}

bool BuiltIn(const std::string& name, std::vector<Vec3>& v, std::vector<uint32_t>& t) {
    if (name == "Plane") {
        v = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        t = {0, 2, 1, 0, 3, 2};
        return true;
    }
    if (name == "Box") {
        v.clear();
        // Bits 0, 1 and 2 of i choose the sign of x, y and z, so corner 5 is (0.5, -0.5, 0.5). The
        // index list below relies on this numbering.
        for (int i = 0; i < 8; ++i)
            v.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return true;
    }
    return false;
}
}  // namespace

void MeshCollider::SetMeshProvider(MeshProvider provider) { Provider() = std::move(provider); }

bool MeshCollider::SetMesh(const std::string& name) {
    std::vector<Vec3> v;
    std::vector<uint32_t> t;
    // Built-in names are tried first, so a provider cannot replace them; with no provider set, any
    // other name fails here and the current mesh stays.
    if (!BuiltIn(name, v, t) && !(Provider() && Provider()(name, v, t))) return false;
    if (!SetTriangles(std::move(v), std::move(t))) return false;
    m_Mesh = name;
    return true;
}

bool MeshCollider::SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return false;
    m_Vertices = std::move(vertices);
    m_Triangles = std::move(triangles);
    m_Mesh.clear();
    ShapeChanged();
    return true;
}

Bounds MeshCollider::LocalBounds() const {
    // Without triangles the loop below would leave lo and hi at their inverted starting extremes,
    // so a zero-sized box at the centre is returned instead.
    if (m_Triangles.empty()) return {center(), Vec3(0.0f)};
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // Going through the indices rather than the vertex list keeps vertices that no triangle uses
    // from widening the bounds.
    for (uint32_t i : m_Triangles) {
        lo = glm::min(lo, m_Vertices[i]);
        hi = glm::max(hi, m_Vertices[i]);
    }
    Bounds b = Bounds::FromMinMax(lo, hi);
    b.center += center();
    return b;
}

namespace {
// Scene files give either a built-in shape name or explicit triangles; a
// malformed list is a load error, never a half-built mesh.
void ReadTriangles(MeshCollider& c, const Json& vertices, const Json& triangles) {
    std::vector<Vec3> v = reflect::As<std::vector<Vec3>>(vertices);
    std::vector<uint32_t> t = reflect::As<std::vector<unsigned>>(triangles);
    if (!c.SetTriangles(std::move(v), std::move(t)))
        throw LoadError("MeshCollider triangles must be index triples within the vertex list");
}
}  // namespace

HH_COMPONENT_DERIVED(MeshCollider, Collider)
    .Property(
        "mesh",
        [](MeshCollider& c, const Json& j) {
            std::string name = j.get<std::string>();
            // A mesh given by explicit lists is saved with an empty name, so an empty name leaves
            // the triangles as they are.
            if (!name.empty() && !c.SetMesh(name)) throw LoadError("unknown mesh '" + name + "'");
        },
        [](const MeshCollider& c) { return Json(c.mesh()); })
    .Property(
        "vertices",
        [](MeshCollider& c, const Json& j) {
            if (j.is_array() && j.empty() && !c.mesh().empty()) return;  // a named mesh has no list
            // Indices may come before or after; keep the current ones if they still fit.
            std::vector<Vec3> v = reflect::As<std::vector<Vec3>>(j);
            std::vector<uint32_t> t = c.triangles();
            for (uint32_t i : t)
                if (i >= v.size()) t.clear();
            c.SetTriangles(std::move(v), std::move(t));
        },
        [](const MeshCollider& c) { return c.mesh().empty() ? Json(c.vertices()) : Json::array(); })
    .Property(
        "triangles",
        [](MeshCollider& c, const Json& j) {
            if (j.is_array() && j.empty() && !c.mesh().empty()) return;
            ReadTriangles(c, Json(c.vertices()), j);
        },
        [](const MeshCollider& c) { return c.mesh().empty() ? Json(c.triangles()) : Json::array(); });
