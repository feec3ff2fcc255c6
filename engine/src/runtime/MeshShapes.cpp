// Lets mesh colliders use every built-in shape the renderer knows, without
// physics depending on the renderer.
#include "engine/physics/MeshCollider.h"
#include "engine/render/ProceduralMesh.h"

void InstallMeshShapes() {
    MeshCollider::SetMeshProvider(
        [](const std::string& name, std::vector<Vec3>& vertices, std::vector<uint32_t>& triangles) {
            auto mesh = ProceduralMesh::ByName(name);
            if (!mesh) return false;
            vertices.clear();
            for (const MeshVertex& v : mesh->vertices) vertices.push_back(v.position);
            triangles = mesh->indices;
            return true;
        });
}
