#pragma once
// The per-slot records behind PhysicsScene and the small helpers its parts
// share. Internal to the physics module.
#include <memory>
#include <vector>

#include "BulletConvert.h"
#include "PhysicsScene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

struct PhysicsScene::ColliderRec {
    Collider* comp = nullptr;
    uint32_t gen = 0;
    uint64_t serial = 0;
    bool want = false;
    bool destroyed = false;
    bool dirty = false;
    bool placed = false;
    int body = -1;  // body it belongs to (compound child) or follows (own object)
    bool inCompound = false;
    bool onBodyTransform = false;  // compound child on the body's own transform
    bool trigger = false;          // as placed
    int childIndex = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionObject> object;
    uint32_t builtRevision = ~0u;
    Vec3 builtScale{-1.0f};
    uint64_t version = ~0ull;
    Transform* watched = nullptr;
    bool stale = false;  // listed in m_StaleColliders
    // Trigger and collision hooks of the components that hear this collider's
    // contacts, as of a hierarchy version (see Listens).
    mutable uint64_t listenVersion = ~0ull;
    mutable unsigned listenHooks = 0;
    btTransform childLocal = btTransform::getIdentity();

    PhysicsHandle handle(int slot) const { return {slot, gen}; }
};

struct PhysicsScene::BodyRec {
    // What every step reads comes first, so a body at rest costs few cache lines.
    Rigidbody* comp = nullptr;
    std::unique_ptr<btCompoundShape> compound;  // before the body that uses it
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool pushed = false;  // any of the pushes below is waiting
    // Settings as last given to Bullet.
    bool applied = false;
    bool useGravity = true, kinematic = false;
    uint32_t constraints = ~0u;
    float mass = 0, drag = -1, angularDrag = -1, dampingDt = -1;
    Vec3 preStepVelocity{0.0f};
    // Poses of the last two steps (interpolation) and the transform version
    // after the engine's own last write (anything else is a move by code).
    Vec3 prevP{0.0f}, curP{0.0f};
    Quat prevQ{1, 0, 0, 0}, curQ{1, 0, 0, 0};
    std::vector<int> followers;  // trigger and mesh colliders moving with it
    std::vector<int> children;   // colliders in the compound
    uint64_t version = ~0ull;
    Transform* watched = nullptr;
    bool stale = false;  // listed in m_StaleBodies

    uint32_t gen = 0;
    uint64_t serial = 0;
    bool want = false;
    bool destroyed = false;
    bool dirty = false;
    bool shapeDirty = false;
    bool massDirty = true;
    int group = 0;
    // Pushes waiting for the next step.
    Vec3 force{0.0f}, accel{0.0f}, impulse{0.0f}, dv{0.0f};
    Vec3 torque{0.0f}, angAccel{0.0f}, angImpulse{0.0f}, dw{0.0f};
    bool hasMoveP = false, hasMoveR = false;
    Vec3 moveP{0.0f};
    Quat moveR{1, 0, 0, 0};
};

struct PhysicsScene::Event {
    PairPhase phase = PairPhase::Enter;
    bool collision = false;
    PhysicsHandle a, b;
    struct Raw {
        Vec3 point;
        Vec3 normalToA;  // from b towards a
        float separation;
    };
    std::vector<Raw> contacts;
    Vec3 velA{0.0f}, velB{0.0f}, impulseOnA{0.0f};
};

template <class Rec>
void MarkDirty(Rec& r, int slot, std::vector<int>& list) {
    if (!r.dirty) {
        r.dirty = true;
        list.push_back(slot);
    }
}

inline Vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Where a collider sits in its body's compound, in the body's frame.
inline btTransform ChildLocal(const Collider& c, const Rigidbody& rb) {
    const Transform& ct = c.transform();
    const Transform& bt = rb.transform();
    if (&ct == &bt) return btTransform(btQuaternion::getIdentity(), ToBt(c.center() * AbsScale(ct)));
    Quat inv = glm::inverse(bt.rotation());
    Vec3 p = inv * (ct.TransformPoint(c.center()) - bt.position());
    return ToBt(p, inv * ct.rotation());
}
