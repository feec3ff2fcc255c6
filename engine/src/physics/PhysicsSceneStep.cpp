// PhysicsScene: stepping, following transforms moved by code and writing
// poses back.
#include <cmath>

#include "PhysicsSceneRecords.h"

namespace {
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}
}  // namespace

void PhysicsScene::SyncTransforms() {
    Flush();
    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        Transform& t = b.comp->transform();
        uint64_t v = t.WorldVersion();
        if (v == b.version) continue;
        // Moved by code: a teleport for dynamic bodies, a move for kinematic ones.
        btTransform tr = ToBt(t.position(), t.rotation());
        b.body->setWorldTransform(tr);
        if (!b.kinematic) {
            b.body->setInterpolationWorldTransform(tr);
            b.body->activate(true);
        }
        b.prevP = b.curP = t.position();
        b.prevQ = b.curQ = t.rotation();
        b.version = v;
        m_World->updateSingleAabb(b.body.get());
    }
    for (std::size_t i = 0; i < m_Colliders.size(); ++i) {
        ColliderRec& r = *m_Colliders[i];
        if (!r.placed || !r.comp) continue;
        Transform& t = r.comp->transform();
        uint64_t v = t.WorldVersion();
        if (v == r.version) continue;
        r.version = v;
        if (AbsScale(t) != r.builtScale) {
            MarkDirty(r, int(i), m_DirtyColliders);
            continue;
        }
        if (!r.inCompound) {
            SetObjectPose(r);
        } else if (&t != &m_Bodies[r.body]->comp->transform()) {
            BodyRec& b = *m_Bodies[r.body];
            btTransform local = ChildLocal(*r.comp, *b.comp);
            if (!SamePose(local, r.childLocal)) {
                r.childLocal = local;
                b.compound->updateChildTransform(r.childIndex, local);
            }
        }
    }
    Flush();
}

void PhysicsScene::Step(float dt) {
    m_LastDt = dt;
    SyncTransforms();
    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        ApplyBodySettings(b, dt);
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (b.hasMoveP || b.hasMoveR) {
                btTransform tr = body.getWorldTransform();
                if (b.hasMoveP) tr.setOrigin(ToBt(b.moveP));
                if (b.hasMoveR) tr.setRotation(ToBt(glm::normalize(b.moveR)));
                body.setWorldTransform(tr);
                m_World->updateSingleAabb(&body);
            }
        } else {
            float mass = b.mass;
            Vec3 force = b.force + b.accel * mass;
            Vec3 dv = b.dv + b.impulse / mass;
            if (b.hasMoveP || b.hasMoveR) {
                btTransform tr = body.getWorldTransform();
                if (b.hasMoveP) tr.setOrigin(ToBt(b.moveP));
                if (b.hasMoveR) tr.setRotation(ToBt(glm::normalize(b.moveR)));
                body.setWorldTransform(tr);
                body.setInterpolationWorldTransform(tr);
                body.activate(true);
            }
            if (force != Vec3(0.0f)) {
                body.applyCentralForce(ToBt(force));
                body.activate(true);
            }
            if (dv != Vec3(0.0f)) {
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
                body.activate(true);
            }
            Vec3 torque = b.torque;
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
            b.preStepVelocity = ToGlm(body.getLinearVelocity());
        }
        b.force = b.accel = b.impulse = b.dv = Vec3(0.0f);
        b.torque = b.angAccel = b.angImpulse = b.dw = Vec3(0.0f);
        b.hasMoveP = b.hasMoveR = false;
    }

    // One Bullet step of exactly dt: no sub-stepping or interpolation inside Bullet.
    m_World->stepSimulation(dt, 0, dt);
    ++m_Steps;

    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        const btTransform& tr = b.body->getWorldTransform();
        Vec3 p = ToGlm(tr.getOrigin());
        Quat q = ToGlm(tr.getRotation());
        b.prevP = b.curP;
        b.prevQ = b.curQ;
        if (b.kinematic) b.preStepVelocity = ToGlm(b.body->getLinearVelocity());
        if (p == b.curP && q == b.curQ) continue;
        b.curP = p;
        b.curQ = q;
        Transform& t = b.comp->transform();
        uint64_t before = t.WorldVersion();
        t.SetPositionAndRotation(p, q);
        b.version = t.WorldVersion();
        // This write moved colliders on the body's own transform but changed
        // neither their scale nor their place in the compound: those that
        // were in sync stay in sync, and SyncTransforms can pass them by.
        for (int slot : b.children) {
            ColliderRec& r = *m_Colliders[slot];
            if (r.onBodyTransform && r.version == before) r.version = b.version;
        }
    }
    CollectContacts();
    Deliver();
}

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

void PhysicsScene::Interpolate(float alpha) {
    alpha = math::Clamp01(alpha);
    for (auto& bp : m_Bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || !b.comp || b.comp->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Transform& t = b.comp->transform();
        if (t.WorldVersion() != b.version) continue;
        if (b.prevP == b.curP && b.prevQ == b.curQ) continue;
        t.SetPositionAndRotation(glm::mix(b.prevP, b.curP, alpha), math::Slerp(b.prevQ, b.curQ, alpha));
        b.version = t.WorldVersion();
    }
}
