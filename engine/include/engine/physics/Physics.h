#pragma once
// Queries against the current engine's physics world. They see the world as
// of the last step, plus colliders and bodies added, removed or reshaped since
// (transforms moved by code are picked up at the next step).
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class Collider;

enum class QueryTriggerInteraction {
    UseGlobal = 0,  // Physics::queriesHitTriggers decides (true by default)
    Ignore = 1,
    Collide = 2,
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static inline bool queriesHitTriggers = true;

    // Nearest hit along the ray. A direction of zero length hits nothing.
    // A ray starting inside a collider does not hit that collider.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask layerMask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        LayerMask layerMask = LayerMask::Everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
        LayerMask layerMask = LayerMask::Everything(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; nearest hit. Colliders already touching the
    // sphere at its start are not reported.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask layerMask = LayerMask::Everything(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching the sphere, in a stable order (creation order).
    static std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, LayerMask layerMask = LayerMask::Everything(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
};
