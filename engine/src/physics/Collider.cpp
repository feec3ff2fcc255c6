/*
 * Links a collider component to the physics world and answers bounds and closest-point queries
 * from its transform. Setters go through ShapeChanged, which passes the change on once the
 * collider holds a slot in the world. OnEnable finds the physics system; disabling and destroying
 * act only while a slot is held. The queries are worked out from the component's own values and do
 * not ask the physics world.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "PhysicsScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Gives up the slot if one is still held when the object goes away.
Collider::~Collider() {
    if (m_System && m_Slot >= 0) m_System->World().DestroyCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == m_IsTrigger) return;
    m_IsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
    if (c == m_Center) return;
    m_Center = c;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
    if (m == m_Material) return;
    m_Material = m;
    ShapeChanged();
}

// The revision rises even before the collider has joined a world, so early changes are counted
// too.
void Collider::ShapeChanged() {
    ++m_ShapeRevision;
    if (m_System && m_Slot >= 0) m_System->World().ColliderChanged(*this);
}

// Looked up on each call, so a change of parent shows at once.
Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

namespace {
struct Segment {
    Vec3 a, b;
    float radius;
};
// The capsule in world space, as the segment between its cap centres plus a radius. The larger
// scale across the axis sets the radius: radius 0.5, height 2 along y and scale (1, 2, 3) give
// radius 1.5 and a half segment of 2 - 1.5 = 0.5. A capsule too short for its radius shrinks to a
// single point, a sphere.
Segment WorldCapsule(const CapsuleCollider& c) {
    const Transform& t = c.transform();
    Vec3 s = glm::abs(t.lossyScale());
    int axis = c.direction();
    float radius = c.radius() * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float half = std::max(c.height() * s[axis] * 0.5f - radius, 0.0f);
    Vec3 dir(0.0f);
    dir[axis] = 1.0f;
    Vec3 center = t.TransformPoint(c.center());
    Vec3 worldDir = t.rotation() * dir;
    return {center - worldDir * half, center + worldDir * half, radius};
}
}  // namespace

Bounds Collider::bounds() const {
    const Transform& t = transform();
    if (shape() == ColliderShape::Sphere) {
        Vec3 s = glm::abs(t.lossyScale());
        // The largest axis scale counts, so uneven scaling keeps it a sphere.
        float r = static_cast<const SphereCollider&>(*this).radius() * std::max({s.x, s.y, s.z});
        return {t.TransformPoint(m_Center), Vec3(r)};
    }
    if (shape() == ColliderShape::Capsule) {
        Segment seg = WorldCapsule(static_cast<const CapsuleCollider&>(*this));
        return Bounds::FromMinMax(glm::min(seg.a, seg.b) - Vec3(seg.radius),
                                  glm::max(seg.a, seg.b) + Vec3(seg.radius));
    }
    Bounds local = LocalBounds();
    const Mat4& m = t.LocalToWorld();
    // Starts inside out, so the first corner sets both ends.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs for x, y and z: i = 5 is (+, -, +). All eight
        // corners are needed because rotation can make any of them the outermost.
        Vec3 corner = local.center + local.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        Vec3 w = Vec3(m * Vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds::FromMinMax(lo, hi);
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    const Transform& t = transform();
    switch (shape()) {
        case ColliderShape::Sphere: {
            Bounds b = bounds();
            Vec3 d = p - b.center;
            float len = glm::length(d);
            // A point inside is its own answer; this also keeps a point at the exact centre from
            // dividing by zero.
            return len <= b.extents.x ? p : b.center + d / len * b.extents.x;
        }
        case ColliderShape::Capsule: {
            Segment seg = WorldCapsule(static_cast<const CapsuleCollider&>(*this));
            Vec3 c = math::ClosestPointOnSegment(seg.a, seg.b, p);
            Vec3 d = p - c;
            float len = glm::length(d);
            return len <= seg.radius ? p : c + d / len * seg.radius;
        }
        case ColliderShape::Box: {
            Bounds local = LocalBounds();
            // Clamped in the box's own frame, where its faces line up with the axes, so a rotated
            // box is followed exactly.
            Vec3 lp = t.InverseTransformPoint(p);
            Vec3 clamped = glm::clamp(lp, local.min(), local.max());
            return t.TransformPoint(clamped);
        }
        case ColliderShape::Mesh:
            break;
    }
    // Meshes get the nearest point of their world-aligned bounds, which can lie off the surface
    // itself.
    Bounds b = bounds();
    return glm::clamp(p, b.min(), b.max());
}

void Collider::OnEnable() {
    // The system is looked up once and kept for later calls; without one the collider stays out of
    // physics.
    if (!m_System) m_System = PhysicsSystem::Current();
    if (m_System) m_System->World().EnableCollider(*this);
}

void Collider::OnDisable() {
    if (m_System && m_Slot >= 0) m_System->World().DisableCollider(*this);
}

void Collider::OnDestroy() {
    if (m_System && m_Slot >= 0) m_System->World().DestroyCollider(*this);
}

HH_COMPONENT(Collider)
    .Property(
        "isTrigger", [](Collider& c, const Json& j) { c.SetTrigger(j.get<bool>()); },
        [](const Collider& c) { return Json(c.isTrigger()); })
    .Property(
        "center", [](Collider& c, const Json& j) { c.SetCenter(reflect::As<Vec3>(j)); },
        [](const Collider& c) { return Json(c.center()); })
    .Property(
        "material", [](Collider& c, const Json& j) { c.SetMaterial(j.get<PhysicMaterial>()); },
        [](const Collider& c) { return Json(c.material()); });
