#pragma once
// Static triangle mesh. Only for colliders without a Rigidbody (or on a
// kinematic one): moving dynamic bodies need convex shapes.
// Scene file: {"type":"MeshCollider","mesh":"Plane"} (a built-in shape name)
// or {"type":"MeshCollider","vertices":[[0,0,0],...],"triangles":[0,1,2,...]}.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

class MeshCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Mesh; }

    const std::string& mesh() const { return m_Mesh; }
    // A shape by name: "Box" (1x1x1) and "Plane" (1x1 in xz, facing up) are
    // built in; other names go to the provider the renderer may register, so
    // physics needs no renderer. Returns false (and keeps the current
    // triangles) for an unknown name.
    bool SetMesh(const std::string& name);
    using MeshProvider = std::function<bool(const std::string& name, std::vector<Vec3>& vertices,
                                            std::vector<uint32_t>& triangles)>;
    static void SetMeshProvider(MeshProvider provider);
    // Explicit triangles; indices out of range are rejected (returns false).
    bool SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> triangles);
    const std::vector<Vec3>& vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& triangles() const { return m_Triangles; }

protected:
    Bounds LocalBounds() const override;

private:
    std::string m_Mesh;
    std::vector<Vec3> m_Vertices;
    std::vector<uint32_t> m_Triangles;
};
