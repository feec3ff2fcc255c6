// PhysicsScene: stepping, following transforms moved by code and writing
// poses back.
#include <algorithm>
#include <cmath>

#include "PhysicsSceneRecords.h"

namespace {
// Positions count as equal within about 1e-6 units, since the squared distance is compared with
// 1e-12. The quaternion dot is taken by absolute value because q and -q are the same rotation.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}
}  // namespace

// Takes the key apart as WatchKey built it: the low bit says body or collider, the rest is the
// slot. The stale flag keeps a slot from being listed twice between syncs, however often its
// transform changes.
void PhysicsScene::TransformStale(Transform&, std::uintptr_t key) {
    int slot = int(key >> 1);
    if (key & 1) {
        BodyRec& b = *m_Bodies[std::size_t(slot)];
        if (!b.stale) {
            b.stale = true;
            m_StaleBodies.push_back(slot);
        }
    } else {
        ColliderRec& r = *m_Colliders[std::size_t(slot)];
        if (!r.stale) {
            r.stale = true;
            m_StaleColliders.push_back(slot);
        }
    }
}

namespace {
// Bodies and colliders share one watcher, so slot 5 becomes key 11 as a body and key 10 as a
// collider.
std::uintptr_t WatchKey(int slot, bool body) { return (std::uintptr_t(slot) << 1) | (body ? 1u : 0u); }
}  // namespace

// Moves the watch when the component's transform is a different one and does nothing when it is
// the same. The old watch has to go first, while r.watched still names the transform it sits on.
void PhysicsScene::Watch(ColliderRec& r, int slot) {
    Transform* t = &r.comp->transform();
    if (r.watched == t) return;
    Unwatch(r, slot);
    t->AddWatcher(this, WatchKey(slot, false));
    r.watched = t;
    // Looked at by the next sync: it may have moved while nobody watched.
    TransformStale(*t, WatchKey(slot, false));
}

// The key must be the one given to AddWatcher, so the slot has to be the record's own.
void PhysicsScene::Unwatch(ColliderRec& r, int slot) {
    if (!r.watched) return;
    r.watched->RemoveWatcher(this, WatchKey(slot, false));
    r.watched = nullptr;
}

void PhysicsScene::Watch(BodyRec& b, int slot) {
    Transform* t = &b.comp->transform();
    if (b.watched == t) return;
    Unwatch(b, slot);
    t->AddWatcher(this, WatchKey(slot, true));
    b.watched = t;
    // As with colliders, the body is listed at once so that the next sync compares its version.
    TransformStale(*t, WatchKey(slot, true));
}

void PhysicsScene::Unwatch(BodyRec& b, int slot) {
    if (!b.watched) return;
    b.watched->RemoveWatcher(this, WatchKey(slot, true));
    b.watched = nullptr;
}

// Brings Bullet up to date with transforms changed outside the step. Bodies go before colliders,
// and a version equal to the recorded one marks a change already taken in, such as the engine's
// own write.
void PhysicsScene::SyncTransforms() {
    Flush();
    // Only transforms that went stale can have moved. Reading the pose of
    // each makes it fresh again, so its next change is heard; those that
    // really moved are then handled in slot order, as a walk over all would.
    m_MovedBodies.clear();
    for (int slot : m_StaleBodies) {
        BodyRec& b = *m_Bodies[std::size_t(slot)];
        if (!b.stale) continue;
        b.stale = false;
        // The flag is already down here, so a body skipped now can be listed again by a later
        // change.
        if (!b.inWorld || !b.watched) continue;
        b.watched->position();
        if (b.watched->WorldVersion() != b.version) m_MovedBodies.push_back(slot);
    }
    m_StaleBodies.clear();
    std::sort(m_MovedBodies.begin(), m_MovedBodies.end());
    for (int slot : m_MovedBodies) {
        BodyRec& b = *m_Bodies[std::size_t(slot)];
        Transform& t = b.comp->transform();
        uint64_t v = t.WorldVersion();
        // Moved by code: a teleport for dynamic bodies, a move for kinematic ones.
        btTransform tr = ToBt(t.position(), t.rotation());
        b.body->setWorldTransform(tr);
        if (!b.kinematic) {
            // Only dynamic bodies get this. Bullet derives a kinematic body's velocity from the
            // gap between its interpolation and world transforms, and closing the gap would make
            // the move look like standing still.
            b.body->setInterpolationWorldTransform(tr);
            b.body->activate(true);
        }
        // Both poses become the new one, so Interpolate does not sweep the body across the jump.
        b.prevP = b.curP = t.position();
        b.prevQ = b.curQ = t.rotation();
        b.version = v;
        // The broadphase box would otherwise stay at the old place until Bullet next refreshed it,
        // and queries made before then could miss the body.
        m_World->updateSingleAabb(b.body.get());
    }
    m_MovedColliders.clear();
    for (int slot : m_StaleColliders) {
        ColliderRec& r = *m_Colliders[std::size_t(slot)];
        if (!r.stale) continue;
        r.stale = false;
        if (!r.placed || !r.comp || !r.watched) continue;
        r.watched->position();
        if (r.watched->WorldVersion() != r.version) m_MovedColliders.push_back(slot);
    }
    m_StaleColliders.clear();
    std::sort(m_MovedColliders.begin(), m_MovedColliders.end());
    for (int slot : m_MovedColliders) {
        ColliderRec& r = *m_Colliders[std::size_t(slot)];
        Transform& t = r.comp->transform();
        r.version = t.WorldVersion();
        // A shape is built for one scale. When that differs, the collider is listed as dirty and
        // its pose is not touched here.
        if (AbsScale(t) != r.builtScale) {
            MarkDirty(r, slot, m_DirtyColliders);
            continue;
        }
        if (!r.inCompound) {
            SetObjectPose(r);
        } else if (&t != &m_Bodies[r.body]->comp->transform()) {
            // Reached only by a compound child on another transform than the body's. One on the
            // body's own transform keeps its offset, center times scale, wherever the body goes.
            BodyRec& b = *m_Bodies[r.body];
            btTransform local = ChildLocal(*r.comp, *b.comp);
            // A child carried along by its body has a new version but the same offset, so the
            // compound is left alone.
            if (!SamePose(local, r.childLocal)) {
                r.childLocal = local;
                b.compound->updateChildTransform(r.childIndex, local);
            }
        }
    }
    Flush();
}

// Advances the simulation by dt in a fixed order: take in moves by code, hand over settings and
// waiting pushes, step Bullet, write poses back, then deal with contacts.
void PhysicsScene::Step(float dt) {
    m_LastDt = dt;
    SyncTransforms();
    for (std::size_t slot = 0; slot < m_Bodies.size(); ++slot) {
        BodyRec& b = *m_Bodies[slot];
        if (!b.inWorld) continue;
        // Comes before the pushes because the branches below read b.kinematic and b.mass, the
        // settings as last given to Bullet.
        ApplyBodySettings(b, dt);
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (b.hasMoveP || b.hasMoveR) {
                // Starts from the current pose so that a move of position alone keeps the
                // rotation, and the other way round. The interpolation transform stays behind,
                // which gives the body its velocity for this step.
                btTransform tr = body.getWorldTransform();
                if (b.hasMoveP) tr.setOrigin(ToBt(b.moveP));
                if (b.hasMoveR) tr.setRotation(ToBt(glm::normalize(b.moveR)));
                body.setWorldTransform(tr);
                m_World->updateSingleAabb(&body);
            }
        } else if (!b.pushed) {
            b.preStepVelocity = ToGlm(body.getLinearVelocity());
        } else {
            float mass = b.mass;
            // The four linear pushes become one force and one velocity change. With mass 2, an
            // acceleration of 3 adds a force of 6 and an impulse of 4 adds a velocity of 2.
            Vec3 force = b.force + b.accel * mass;
            Vec3 dv = b.dv + b.impulse / mass;
            if (b.hasMoveP || b.hasMoveR) {
                btTransform tr = body.getWorldTransform();
                if (b.hasMoveP) tr.setOrigin(ToBt(b.moveP));
                if (b.hasMoveR) tr.setRotation(ToBt(glm::normalize(b.moveR)));
                body.setWorldTransform(tr);
                // Setting both transforms makes this a jump that adds no velocity of its own.
                body.setInterpolationWorldTransform(tr);
                body.activate(true);
            }
            if (force != Vec3(0.0f)) {
                body.applyCentralForce(ToBt(force));
                body.activate(true);
            }
            if (dv != Vec3(0.0f)) {
                // setLinearVelocity stores what it is given, so the linear factor is multiplied in
                // here; applyCentralForce does that itself. An axis with factor 0 gains nothing.
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
                body.activate(true);
            }
            Vec3 torque = b.torque;
            // Angular acceleration ignores inertia: 10 over a dt of 0.02 adds 0.2. An angular
            // impulse goes through the inverse inertia tensor in world space.
            btVector3 dw =
                ToBt(b.dw + b.angAccel * dt) + body.getInvInertiaTensorWorld() * ToBt(b.angImpulse);
            if (torque != Vec3(0.0f)) {
                body.applyTorque(ToBt(torque));
                body.activate(true);
            }
            if (!dw.fuzzyZero()) {
                body.setAngularVelocity(body.getAngularVelocity() + dw * body.getAngularFactor());
                body.activate(true);
            }
            // Read after the velocity changes, so it includes them, but not the force, which
            // Bullet integrates during the step.
            b.preStepVelocity = ToGlm(body.getLinearVelocity());
        }
        if (b.pushed) {
            // A push lasts one step. Forces waiting on a kinematic body were not used above and
            // are dropped here too.
            b.force = b.accel = b.impulse = b.dv = Vec3(0.0f);
            b.torque = b.angAccel = b.angImpulse = b.dw = Vec3(0.0f);
            b.hasMoveP = b.hasMoveR = false;
            b.pushed = false;
        }
        // Awake at the narrow phase: its contacts may change. Followers are
        // kinematic objects that never sleep.
        if (body.isActive()) MarkBodyLive(int(slot));
        for (int f : b.followers) {
            ++m_LiveMarks;
            m_ColliderLive[std::size_t(f)] = m_ContactEpoch;
        }
    }

    // One Bullet step of exactly dt: no sub-stepping or interpolation inside Bullet.
    m_World->stepSimulation(dt, 0, dt);
    ++m_Steps;

    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        // Done before the sleep test, so a body that has come to rest ends with equal poses and
        // Interpolate passes it by.
        b.prevP = b.curP;
        b.prevQ = b.curQ;
        // Bullet moves only bodies awake when it integrates, and those are
        // still awake after the step: one asleep now stands where it stood.
        if (!b.kinematic && !b.body->isActive()) continue;
        const btTransform& tr = b.body->getWorldTransform();
        Vec3 p = ToGlm(tr.getOrigin());
        Quat q = ToGlm(tr.getRotation());
        // Bullet works out a kinematic body's velocity during the step, so it can only be read
        // afterwards.
        if (b.kinematic) b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
        if (p == b.curP && q == b.curQ) continue;
        b.curP = p;
        b.curQ = q;
        Transform& t = b.comp->transform();
        uint64_t before = t.WorldVersion();
        t.SetPositionAndRotation(p, q);
        // Marks the write as the engine's own; otherwise the next sync would take it for a move by
        // code.
        b.version = t.WorldVersion();
        // This write moved colliders on the body's own transform but changed
        // neither their scale nor their place in the compound: those that
        // were in sync stay in sync, and SyncTransforms can pass them by.
        for (int slot : b.children) {
            ColliderRec& r = *m_Colliders[slot];
            // A collider whose version differs from the one before the write has a change not yet
            // handled. It keeps its old version so the next sync still finds it.
            if (r.onBodyTransform && r.version == before) r.version = b.version;
        }
    }
    // Runs after the loop, when every body's pose has been written to its transform.
    CollectContacts();
    Deliver();
}

// Undoes the blend left by Interpolate, so code that runs before the next step sees the simulated
// pose.
void PhysicsScene::RestorePoses() {
    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || !b.comp || b.comp->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform& t = b.comp->transform();
        if (t.WorldVersion() != b.version) continue;  // moved by code: SyncTransforms takes it
        t.SetPositionAndRotation(b.curP, b.curQ);
        b.version = t.WorldVersion();
    }
}

// Shows a pose between the last two steps: from x 2 to x 4, an alpha of 0.25 gives 2.5. Bullet's
// own transforms are not changed.
void PhysicsScene::Interpolate(float alpha) {
    alpha = math::Clamp01(alpha);
    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || !b.comp || b.comp->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform& t = b.comp->transform();
        // A transform moved by code since the last write keeps that move.
        if (t.WorldVersion() != b.version) continue;
        if (b.prevP == b.curP && b.prevQ == b.curQ) continue;
        t.SetPositionAndRotation(glm::mix(b.prevP, b.curP, alpha), math::Slerp(b.prevQ, b.curQ, alpha));
        // Recorded so that neither RestorePoses nor the next sync mistakes the blended pose for a
        // move by code.
        b.version = t.WorldVersion();
    }
}
