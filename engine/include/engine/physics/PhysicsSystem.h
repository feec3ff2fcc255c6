#pragma once
// The engine side of physics: owns the Bullet world of one Engine. Each fixed
// step: picks up transforms moved by code and changed bodies/colliders,
// applies the pending pushes, steps Bullet once by exactly dt, writes the
// poses back to the transforms, then delivers trigger enter/stay/exit and
// collision enter, once per pair, sorted by the colliders' creation order.
// After the steps of a frame, interpolated bodies' transforms are set between
// the last two poses.
//
// Colliders and bodies register themselves (OnEnable/OnDisable/OnDestroy).
// Adding or removing them while callbacks are delivered is deferred until
// the delivery ends; a collider leaving the world while it is inside a trigger
// or touching gets its exit at once (while it still exists).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

class Collider;
class Rigidbody;
class PhysicsScene;

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void BeginFrame() override;
    void FixedStep(float dt) override;
    void AfterPhysics() override;

    // Objects on layers a and b never meet (no contacts, no trigger calls), or
    // meet again. Every pair of layers meets unless content/data/Physics.json
    // ("ignoreLayerCollisions": [[a, b], ...]) or this says otherwise; it
    // applies to pairs formed afterwards.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    long long StepCount() const;
    // True while trigger/collision callbacks run.
    bool InCallbacks() const;
    // Brings the Bullet world up to date with the objects now (queries do this
    // for structural changes; steps do it fully).
    void SyncTransforms();

    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                 LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       LayerMask mask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                    float maxDistance, LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers);

    // Counts for tests and benchmarks.
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;

    // The current engine's physics, or null (no engine, or physics disabled).
    static PhysicsSystem* Current();

    // Used by Rigidbody and Collider (not by game code).
    PhysicsScene& World() { return *m_Scene; }

private:
    std::unique_ptr<PhysicsScene> m_Scene;
};
