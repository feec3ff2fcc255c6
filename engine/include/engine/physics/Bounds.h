/*
 * Keeps a box as centre and half-size, deriving corners and full size on request.
 */
#pragma once
// Axis-aligned box in world space.
#include "engine/core/Math.h"

struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    // Points on a face count as inside; a negative extent contains nothing.
    bool Contains(const Vec3& p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Needs lo <= hi on each axis, else extents turn negative; x from 2 to 6 gives centre 4,
    // extent 2.
    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};
