/*
 * Makes each triangle's winding agree with its vertex normals by swapping two indices.
 */
#include "engine/render/MeshData.h"

#include <utility>

void MeshData::FixWinding() {
    // Empty lists and a trailing incomplete triangle are skipped.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The summed normals decide, so they need not be unit length.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(indices[i + 1], indices[i + 2]);
    }
}
