/*
 * Keeps a capsule's radius, full height and axis, and calls ShapeChanged only when a setter really
 * alters one of them. Negative lengths lose their sign.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

void CapsuleCollider::SetRadius(float r) {
    r = std::fabs(r);
    if (r == m_Radius) return;
    m_Radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    h = std::fabs(h);
    if (h == m_Height) return;
    m_Height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (axis == m_Direction) return;
    m_Direction = axis;
    ShapeChanged();
}

// Height spans the round ends too, so it never counts for less than the two radii. Radius 0.5 and
// height 2 along y give extents (0.5, 1, 0.5); height 0.6 gives 0.5 all round, a sphere.
Bounds CapsuleCollider::LocalBounds() const {
    Vec3 ext(m_Radius);
    ext[m_Direction] = std::max(m_Height * 0.5f, m_Radius);
    return {center(), ext};
}

HH_COMPONENT_DERIVED(CapsuleCollider, Collider)
    .Property(
        "radius", [](CapsuleCollider& c, const Json& j) { c.SetRadius(reflect::As<float>(j)); },
        [](const CapsuleCollider& c) { return Json(c.radius()); })
    .Property(
        "height", [](CapsuleCollider& c, const Json& j) { c.SetHeight(reflect::As<float>(j)); },
        [](const CapsuleCollider& c) { return Json(c.height()); })
    .Property(
        "direction",
        [](CapsuleCollider& c, const Json& j) {
            int axis = reflect::As<int>(j);
            // SetDirection would quietly clamp a bad axis; loaded data is refused instead.
            if (axis < 0 || axis > 2)
                throw nlohmann::json::out_of_range::create(401, "direction is 0 (x), 1 (y) or 2 (z)", &j);
            c.SetDirection(axis);
        },
        [](const CapsuleCollider& c) { return Json(c.direction()); });
