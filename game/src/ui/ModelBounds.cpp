/*
 * Measures the space a model takes up by running over the vertices of its mesh renderers.
 * EachPoint moves every vertex into the wanted space and hands it to a visitor; Of grows a box
 * from these points and Points collects them. Working from vertices and not from transformed boxes
 * keeps the result tight for rotated parts.
 */
#include "game/ui/ModelBounds.h"

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"

namespace {
// Vertices are built once per mesh name and kept for the life of the program. A name
// ProceduralMesh does not know is stored as an empty list, so it adds no points and is not looked
// up again.
const std::vector<Vec3>& ShapePoints(const std::string& mesh) {
    static std::map<std::string, std::vector<Vec3>> shapes;
    auto it = shapes.find(mesh);
    if (it == shapes.end()) {
        std::vector<Vec3> points;
        if (auto data = ProceduralMesh::ByName(mesh))
            for (const MeshVertex& v : data->vertices) points.push_back(v.position);
        it = shapes.emplace(mesh, std::move(points)).first;
    }
    return it->second;
}

template <class Visit>
void EachPoint(const GameObject* root, const Transform* space, bool includeInactive, Visit visit) {
    // A null space means world space.
    const Mat4 toSpace = space ? space->WorldToLocal() : Mat4(1.0f);
    for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(includeInactive)) {
        if (!includeInactive && !r->isActiveAndEnabled()) continue;
        // Read right to left: the renderer's size scales the raw vertex first, then its transform
        // takes it to the world, then into the wanted space.
        const Mat4 m = toSpace * glm::scale(r->transform().LocalToWorld(), r->size);
        for (const Vec3& p : ShapePoints(r->mesh)) visit(Vec3(m * Vec4(p, 1.0f)));
    }
}
}  // namespace

ModelBounds ModelBounds::Of(const GameObject* root, const Transform* space, bool includeInactive) {
    ModelBounds b;
    if (!root) return b;
    EachPoint(root, space, includeInactive, [&](const Vec3& p) {
        // The first point sets both corners; starting from a default box would wrongly pull the
        // origin in. So empty must be cleared last.
        b.min = b.empty ? p : glm::min(b.min, p);
        b.max = b.empty ? p : glm::max(b.max, p);
        b.empty = false;
    });
    return b;
}

std::vector<Vec3> ModelBounds::Points(const GameObject* root, const Transform* space) {
    std::vector<Vec3> out;
    if (root) EachPoint(root, space, false, [&](const Vec3& p) { out.push_back(p); });
    return out;
}

bool ModelBounds::Contains(const ModelBounds& o) const {
    // An empty box has no meaningful corners, so it neither contains nor is contained.
    if (empty || o.empty) return false;
    return glm::all(glm::greaterThanEqual(o.min, min)) && glm::all(glm::lessThanEqual(o.max, max));
}

bool ModelBounds::Overlaps(const ModelBounds& o) const {
    if (empty || o.empty) return false;
    // Boxes overlap when their ranges meet on all three axes; touching faces count, as 0 to 1 and
    // 1 to 2 do.
    return glm::all(glm::lessThanEqual(o.min, max)) && glm::all(glm::lessThanEqual(min, o.max));
}
