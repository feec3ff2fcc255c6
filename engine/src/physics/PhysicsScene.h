#pragma once
// The Bullet world of one PhysicsSystem and its bookkeeping: a slot per
// collider and per body (with generations), Bullet objects built from the
// components, transform following, pending pushes, contact tracking and
// callback delivery. Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ContactDispatcher.h"
#include "ContactTracker.h"
#include "PairCache.h"
#include "PhysicsHandle.h"
#include "PhysicsWorld.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

class Collider;
class Rigidbody;
class Component;
class GameObject;

class PhysicsScene : private TransformWatcher, private ContactDispatcher::Listener {
public:
    PhysicsScene();
    ~PhysicsScene();

    // Component registration.
    void EnableCollider(Collider& c);
    void DisableCollider(Collider& c);
    void DestroyCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void EnableBody(Rigidbody& b);
    void DisableBody(Rigidbody& b);
    void DestroyBody(Rigidbody& b);

    // Body access (slot of a registered body).
    Vec3 Velocity(int slot) const;
    void SetVelocity(int slot, const Vec3& v);
    Vec3 AngularVelocity(int slot) const;
    void SetAngularVelocity(int slot, const Vec3& w);
    void AddForce(int slot, const Vec3& f, int mode, bool torque);
    void MovePosition(int slot, const Vec3& p);
    void MoveRotation(int slot, const Quat& q);
    void WakeUp(int slot);
    void Sleep(int slot);
    bool IsSleeping(int slot) const;
    bool Pose(int slot, Vec3& p, Quat& q) const;

    void Step(float dt);
    // Restores true poses of interpolated bodies (start of a frame).
    void RestorePoses();
    void Interpolate(float alpha);
    // Structural changes: bodies/colliders added, removed or reshaped.
    void Flush();
    // Transforms moved by code.
    void SyncTransforms();

    bool Raycast(const Vec3& origin, const Vec3& dir, RaycastHit* hit, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, LayerMask mask,
                                       QueryTriggerInteraction q);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, RaycastHit* hit, float maxDistance,
                    LayerMask mask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction q);

    Vec3 Gravity() const { return m_Gravity; }
    void SetGravity(const Vec3& g);
    long long StepCount() const { return m_Steps; }
    bool InCallbacks() const { return m_Delivering; }
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;
    btDiscreteDynamicsWorld& World() { return *m_World; }
    // Tests: read every contact each step, as if any could have changed
    // (what callbacks say must not differ).
    void ReadAllContacts(bool all) { m_ReadAll = all; }

    // Used by the query callbacks.
    Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
    Collider* ColliderOfShape(const btCollisionShape* shape) const;
    bool QueryAccepts(const Collider* c, LayerMask mask, QueryTriggerInteraction q) const;
    // Whether any collider of a broadphase proxy's object could pass
    // QueryAccepts (those that cannot are never tested against the query).
    bool MayAccept(const btBroadphaseProxy* proxy, LayerMask mask, QueryTriggerInteraction q) const;
    struct QueryHit {
        Collider* collider = nullptr;
        float fraction = 1.0f;
        Vec3 normal{0.0f};
        int triangle = -1;
    };
    uint64_t SerialOf(const Collider* c) const;

private:
    struct ColliderRec;
    struct BodyRec;
    struct Event;

    // Transforms of placed colliders and bodies in the world are watched, so a
    // step looks only at those that moved (key: slot * 2, + 1 for a body).
    void TransformStale(Transform& t, std::uintptr_t key) override;
    void Watch(ColliderRec& r, int slot);
    void Unwatch(ColliderRec& r, int slot);
    void Watch(BodyRec& b, int slot);
    void Unwatch(BodyRec& b, int slot);

    ColliderRec* Col(int slot) const;
    BodyRec* Body(int slot) const;
    Collider* Resolve(PhysicsHandle h) const;
    int AllocCollider(Collider& c);
    int AllocBody(Rigidbody& b);

    void Place(ColliderRec& r);
    void Unplace(ColliderRec& r, int slot);
    void BuildShape(ColliderRec& r);
    void RebuildBodyShape(BodyRec& b);
    void AddBodyToWorld(BodyRec& b);
    void RemoveBodyFromWorld(BodyRec& b);
    void ApplyBodySettings(BodyRec& b, float dt);
    void SetObjectPose(ColliderRec& r);
    int DesiredBody(const ColliderRec& r) const;

    // Contacts that may have changed this step: of bodies awake at the narrow
    // phase, of kinematic followers (always awake), and of any manifold the
    // dispatcher made, cleared or freed. Stamped per collider slot.
    void ManifoldTouched(const btCollisionObject* a, const btCollisionObject* b) override;
    void MarkLive(const btCollisionObject* obj);
    void MarkBodyLive(int slot);
    bool Live(const btCollisionObject* obj);

    // The record (and slot) of the collider a contact names, or null.
    ColliderRec* RecOf(const btCollisionObject* obj, int childIndex, int& slot) const;
    // Every contact point of a collider pair; with onlyLive, only those of
    // manifolds that may have changed.
    template <class F>
    void VisitContacts(F&& fn, bool onlyLive = false);
    void CollectContacts();
    // Whether a component on the side of h could hear an event of this kind
    // now (may say yes when none will; never no when one would).
    bool Listens(PhysicsHandle h, unsigned hook) const;
    bool Heard(const TrackedPair& p) const;
    Event MakeEvent(const PairTransition& t) const;
    // Contacts of one solid pair, for an enter that found a listener late.
    void GatherContacts(Event& e, const TrackedPair& p);
    static void AddContact(Event& e, int slot0, const btManifoldPoint& pt);
    void ExitPairsOf(ColliderRec& r);
    void Deliver();
    void DeliverOne(const Event& e);
    RaycastHit MakeHit(Collider* c, const Vec3& point, const Vec3& normal, float distance,
                       int triangle) const;

    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<ContactDispatcher> m_Dispatcher;
    std::unique_ptr<PairCache> m_Pairs;  // outlives the broadphase that uses it
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<PhysicsWorld> m_World;

    std::vector<std::unique_ptr<ColliderRec>> m_Colliders;
    std::vector<std::unique_ptr<BodyRec>> m_Bodies;
    std::vector<int> m_FreeColliders, m_FreeBodies;
    std::vector<int> m_DirtyColliders, m_DirtyBodies;
    std::vector<int> m_ShapeDirtyBodies;  // bodies whose compound needs rebuilding
    // Slots whose transform went stale since the last look, and those of them
    // that moved for real (scratch, sorted so Bullet hears in slot order).
    std::vector<int> m_StaleColliders, m_StaleBodies;
    std::vector<int> m_MovedColliders, m_MovedBodies;
    uint64_t m_NextSerial = 1;

    ContactTracker m_Tracker;
    std::vector<uint32_t> m_ColliderLive, m_BodyLive;  // by slot: the epoch they may have changed in
    uint32_t m_ContactEpoch = 1;                       // of the next contact collection
    uint32_t m_LiveMarks = 0;                          // stamps given for it (none: a world at rest)
    bool m_ReadAll = false;
    bool m_FullCollect = true;  // something was added, removed or reshaped: read every contact
    std::vector<Event> m_Events;
    // Transitions nobody could hear when they were collected (by index into
    // the tracker's last transitions), with the event they go before: looked
    // at again only if a callback has run since collection (m_UnheardCalls),
    // as it may have added or enabled a listener. Those before the first
    // event are never looked at again, so they are not kept.
    struct Unheard {
        uint32_t before;
        uint32_t transition;
    };
    std::vector<Unheard> m_Unheard;
    const std::vector<PairTransition>* m_Transitions = nullptr;
    uint64_t m_UnheardCalls = 0;
    // Who heard what at the last collection (by transition), and the
    // hierarchy version then: a world at rest asks again only after a change.
    std::vector<uint32_t> m_HeardAt;
    std::vector<Unheard> m_UnheardAt;
    uint64_t m_VerdictVersion = ~0ull;
    uint64_t m_Calls = 0;  // component callbacks made so far
    std::vector<TrackedPair> m_Removed;
    std::vector<QueryHit> m_QueryHits;  // RaycastAll scratch
    std::vector<Collider*> m_QuerySeen;
    bool m_Delivering = false;
    Vec3 m_Gravity{0.0f, -9.81f, 0.0f};
    float m_LastDt = 0.02f;
    long long m_Steps = 0;
};
