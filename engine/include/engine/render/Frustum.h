#pragma once
// What a view can see, as six planes taken from its view-projection matrix,
// and the boxes tested against it. Conservative: a box that shows even one
// pixel is never rejected; a few that show nothing may pass.
#include "engine/core/Math.h"

// An axis-aligned box by centre and half extents.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    // The axis-aligned box around this box carried by `m` (scale, rotation, translation).
    Bounds Transformed(const Mat4& m) const;
};

class Frustum {
public:
    Frustum() = default;
    // Clip space as OpenGL has it: -w <= x, y, z <= w.
    explicit Frustum(const Mat4& viewProj);
    bool Intersects(const Bounds& box) const;
    bool operator==(const Frustum& other) const;

private:
    Vec4 m_Planes[6]{};      // inside where dot(xyz, p) + w >= 0
    Vec3 m_AbsNormals[6]{};  // |xyz| of each plane, for a box's reach
};
