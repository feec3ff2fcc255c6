#pragma once
// Triangle mesh on the CPU side: what procedural shapes produce and what a
// backend uploads.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangle list

    size_t TriangleCount() const { return indices.size() / 3; }
    // Makes every triangle's (b - a) x (c - a) point along its vertices'
    // normals, so all shapes share one winding and back faces can be culled.
    void FixWinding();
};
