/*
 * Forwards the engine-wide physics queries and gravity calls to the current PhysicsSystem. It is
 * looked up again on each call, so no pointer is kept that could outlive the system. With none
 * current, queries answer "no hit" or an empty list, and gravity is read from and written to a
 * file-local value instead.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"

namespace {
// Without a running engine (tools, some tests) nothing is there to hit.
Vec3 g_DetachedGravity{0.0f, -9.81f, 0.0f};
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    // The && stops at a null system, so hit is then left as the caller had it.
    return s && s->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    // The null hit pointer is for callers who need just the yes or no.
    return s && s->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s && s->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

Vec3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::Current();
    return s ? s->gravity() : g_DetachedGravity;
}

void Physics::SetGravity(const Vec3& g) {
    // The value goes to one place only. Gravity set while no system is current stays in
    // g_DetachedGravity and is not handed on here.
    if (PhysicsSystem* s = PhysicsSystem::Current())
        s->SetGravity(g);
    else
        g_DetachedGravity = g;
}
