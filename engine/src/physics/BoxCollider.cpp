/*
 * Keeps a box's full edge lengths, made positive, and reports a shape change only when they really
 * differ.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

void BoxCollider::SetSize(const Vec3& s) {
    Vec3 v = glm::abs(s);
    if (v == m_Size) return;
    m_Size = v;
    ShapeChanged();
}

// Extents are half sizes, hence the 0.5.
Bounds BoxCollider::LocalBounds() const { return {center(), m_Size * 0.5f}; }

HH_COMPONENT_DERIVED(BoxCollider, Collider)
    .Property(
        "size", [](BoxCollider& c, const Json& j) { c.SetSize(reflect::As<Vec3>(j)); },
        [](const BoxCollider& c) { return Json(c.size()); });
