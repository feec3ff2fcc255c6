/*
 * Keeps a sphere's radius free of sign, reports changes of size and binds the radius to JSON.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

void SphereCollider::SetRadius(float r) {
    r = std::fabs(r);
    // Setting -2 over 2 is no change, so ShapeChanged is not called.
    if (r == m_Radius) return;
    m_Radius = r;
    ShapeChanged();
}

Bounds SphereCollider::LocalBounds() const { return {center(), Vec3(m_Radius)}; }

HH_COMPONENT_DERIVED(SphereCollider, Collider)
    .Property(
        "radius", [](SphereCollider& c, const Json& j) { c.SetRadius(reflect::As<float>(j)); },
        [](const SphereCollider& c) { return Json(c.radius()); });
