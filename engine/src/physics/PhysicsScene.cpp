// PhysicsScene: the Bullet world, the collider and body slots, registration
// and body access.
#include "PhysicsScene.h"

#include "PhysicsSceneRecords.h"

// Each Bullet object keeps raw pointers to those made before it, so the order matters. The members
// are declared in the same order, which makes destruction run backwards: the world goes first and
// the configuration last.
PhysicsScene::PhysicsScene() {
    m_Config = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher =
        std::make_unique<ContactDispatcher>(m_Config.get(), static_cast<ContactDispatcher::Listener*>(this));
    m_Pairs = std::make_unique<PairCache>();
    m_Broadphase = std::make_unique<btDbvtBroadphase>(m_Pairs.get());
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<PhysicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                             m_Config.get());
    m_World->setGravity(ToBt(m_Gravity));
    // Static geometry is re-boxed by hand when it moves; ten thousand coins
    // should not be re-boxed every step.
    m_World->setForceUpdateAllAabbs(false);
}

// Takes everything out of the world while the records still exist, and clears the slot and system
// of each component still attached, since components may outlive the scene.
PhysicsScene::~PhysicsScene() {
    m_Dispatcher->SetListener(nullptr);  // the records go before the world does
    // Transforms would otherwise go on notifying a watcher that no longer exists.
    for (std::size_t i = 0; i < m_Bodies.size(); ++i) Unwatch(*m_Bodies[i], int(i));
    for (std::size_t i = 0; i < m_Colliders.size(); ++i) Unwatch(*m_Colliders[i], int(i));
    for (auto& b : m_Bodies) {
        if (b->inWorld) m_World->removeRigidBody(b->body.get());
        if (b->comp) {
            b->comp->m_Slot = -1;
            b->comp->m_System = nullptr;
        }
    }
    for (auto& c : m_Colliders) {
        // A collider inside a compound is part of its body's shape and has no entry of its own in
        // the world to remove.
        if (c->placed && !c->inCompound && c->object) m_World->removeCollisionObject(c->object.get());
        if (c->comp) {
            c->comp->m_Slot = -1;
            c->comp->m_System = nullptr;
        }
    }
}

// Any slot out of range gives null, including the -1 of an unregistered component, so callers can
// pass a slot unchecked and test the result.
PhysicsScene::ColliderRec* PhysicsScene::Col(int slot) const {
    return slot >= 0 && slot < int(m_Colliders.size()) ? m_Colliders[slot].get() : nullptr;
}
PhysicsScene::BodyRec* PhysicsScene::Body(int slot) const {
    return slot >= 0 && slot < int(m_Bodies.size()) ? m_Bodies[slot].get() : nullptr;
}

// A handle {3, 5} gives null once slot 3 has moved on to generation 6. The result can also be null
// with a matching generation, when the component was destroyed but its record still awaits the
// flush.
Collider* PhysicsScene::Resolve(PhysicsHandle h) const {
    ColliderRec* r = Col(h.slot);
    return r && r->gen == h.generation ? r->comp : nullptr;
}

// Finds the component behind a Bullet object. A lone collider has its handle on the object; for a
// body the object names only the body, and the handle sits on the compound's child shape.
Collider* PhysicsScene::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex3() == int(PhysicsObjectKind::Collider))
        return Resolve({obj->getUserIndex(), uint32_t(obj->getUserIndex2())});
    if (obj->getUserIndex3() == int(PhysicsObjectKind::Body)) {
        BodyRec* b = Body(obj->getUserIndex());
        if (!b || b->gen != uint32_t(obj->getUserIndex2()) || !b->compound) return nullptr;
        // A hit without shape information arrives as -1, which names no part.
        if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
        const btCollisionShape* s = b->compound->getChildShape(childIndex);
        return Resolve({s->getUserIndex(), uint32_t(s->getUserIndex2())});
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Registration

int PhysicsScene::AllocCollider(Collider& c) {
    // Enabling again keeps the slot, and with it the serial and generation.
    if (c.m_Slot >= 0) return c.m_Slot;
    int slot;
    if (!m_FreeColliders.empty()) {
        slot = m_FreeColliders.back();
        m_FreeColliders.pop_back();
    } else {
        slot = int(m_Colliders.size());
        m_Colliders.push_back(std::make_unique<ColliderRec>());
        // Grows in step with the records, as both are indexed by slot.
        m_ColliderLive.push_back(0);
    }
    ColliderRec& r = *m_Colliders[slot];
    // The generation must survive the reset of a reused record. Were it to start over, old handles
    // to this slot could match again.
    uint32_t gen = r.gen;
    r = ColliderRec();
    r.gen = gen;
    r.comp = &c;
    // Serials are not reused, unlike slots, so they give the order of registration.
    r.serial = m_NextSerial++;
    c.m_Slot = slot;
    return slot;
}

int PhysicsScene::AllocBody(Rigidbody& b) {
    if (b.m_Slot >= 0) return b.m_Slot;
    int slot;
    if (!m_FreeBodies.empty()) {
        slot = m_FreeBodies.back();
        m_FreeBodies.pop_back();
    } else {
        slot = int(m_Bodies.size());
        m_Bodies.push_back(std::make_unique<BodyRec>());
        m_BodyLive.push_back(0);
    }
    BodyRec& r = *m_Bodies[slot];
    // Carried over the reset for the same reason as in AllocCollider.
    uint32_t gen = r.gen;
    r = BodyRec();
    r.gen = gen;
    r.comp = &b;
    r.serial = m_NextSerial++;
    b.m_Slot = slot;
    return slot;
}

// Only notes the wish and queues the slot; the Bullet side is left to a later Flush.
void PhysicsScene::EnableCollider(Collider& c) {
    int slot = AllocCollider(c);
    ColliderRec& r = *m_Colliders[slot];
    r.want = true;
    MarkDirty(r, slot, m_DirtyColliders);
}

void PhysicsScene::DisableCollider(Collider& c) {
    ColliderRec* r = Col(c.m_Slot);
    // The component check guards against a slot that now belongs to another collider; the want
    // check makes a second disable do nothing.
    if (!r || r->comp != &c || !r->want) return;
    r->want = false;
    Unwatch(*r, c.m_Slot);  // the component may be gone before the flush
    MarkDirty(*r, c.m_Slot, m_DirtyColliders);
    ExitPairsOf(*r);
}

void PhysicsScene::DestroyCollider(Collider& c) {
    ColliderRec* r = Col(c.m_Slot);
    if (!r || r->comp != &c) return;
    if (r->want) DisableCollider(c);
    r->destroyed = true;
    MarkDirty(*r, c.m_Slot, m_DirtyColliders);
    // While callbacks are being delivered the flush is put off, so the record outlasts this call
    // and must drop its pointer below.
    if (!m_Delivering) Flush();
    // The slot may live on until the flush; the component is gone now.
    if (Col(c.m_Slot) && Col(c.m_Slot)->comp == &c) Col(c.m_Slot)->comp = nullptr;
    c.m_Slot = -1;
}

void PhysicsScene::ColliderChanged(Collider& c) {
    ColliderRec* r = Col(c.m_Slot);
    if (r && r->comp == &c) MarkDirty(*r, c.m_Slot, m_DirtyColliders);
}

void PhysicsScene::EnableBody(Rigidbody& b) {
    int slot = AllocBody(b);
    BodyRec& r = *m_Bodies[slot];
    r.want = true;
    MarkDirty(r, slot, m_DirtyBodies);
}

void PhysicsScene::DisableBody(Rigidbody& b) {
    BodyRec* r = Body(b.m_Slot);
    if (!r || r->comp != &b || !r->want) return;
    r->want = false;
    Unwatch(*r, b.m_Slot);
    if (r->body) {
        // Saves the motion in the component, where Velocity and AngularVelocity read it when there
        // is no Bullet body.
        b.m_Velocity = ToGlm(r->body->getLinearVelocity());
        b.m_AngularVelocity = ToGlm(r->body->getAngularVelocity());
    }
    MarkDirty(*r, b.m_Slot, m_DirtyBodies);
}

void PhysicsScene::DestroyBody(Rigidbody& b) {
    BodyRec* r = Body(b.m_Slot);
    if (!r || r->comp != &b) return;
    DisableBody(b);
    r->destroyed = true;
    MarkDirty(*r, b.m_Slot, m_DirtyBodies);
    if (!m_Delivering) Flush();
    if (Body(b.m_Slot) && Body(b.m_Slot)->comp == &b) Body(b.m_Slot)->comp = nullptr;
    b.m_Slot = -1;
}

// ---------------------------------------------------------------------------
// Bodies

Vec3 PhysicsScene::Velocity(int slot) const {
    BodyRec* b = Body(slot);
    if (!b || !b->comp) return Vec3(0.0f);
    return b->body ? ToGlm(b->body->getLinearVelocity()) : b->comp->m_Velocity;
}

// The component's copy is set even without a Bullet body, so a velocity given before the body is
// built is not lost. For kinematic bodies it stops at that copy.
void PhysicsScene::SetVelocity(int slot, const Vec3& v) {
    BodyRec* b = Body(slot);
    if (!b || !b->comp) return;
    b->comp->m_Velocity = v;
    if (!b->body || b->kinematic) return;
    // The factor removes motion along locked axes: (1, 2, 3) with a factor of (1, 0, 1) becomes
    // (1, 0, 3).
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
    // Setting zero does not wake a sleeping body.
    if (v != Vec3(0.0f)) b->body->activate(true);
}

Vec3 PhysicsScene::AngularVelocity(int slot) const {
    BodyRec* b = Body(slot);
    if (!b || !b->comp) return Vec3(0.0f);
    return b->body ? ToGlm(b->body->getAngularVelocity()) : b->comp->m_AngularVelocity;
}

void PhysicsScene::SetAngularVelocity(int slot, const Vec3& w) {
    BodyRec* b = Body(slot);
    if (!b || !b->comp) return;
    b->comp->m_AngularVelocity = w;
    if (!b->body || b->kinematic) return;
    b->body->setAngularVelocity(ToBt(w) * b->body->getAngularFactor());
    if (w != Vec3(0.0f)) b->body->activate(true);
}

// Adds to a sum kept per mode instead of pushing the Bullet body right away. Two forces of (0, 5,
// 0) make (0, 10, 0), and torque selects the angular sums. A push on a disabled body is dropped.
void PhysicsScene::AddForce(int slot, const Vec3& f, int mode, bool torque) {
    BodyRec* b = Body(slot);
    if (!b || !b->comp || !b->want) return;
    b->pushed = true;
    switch (ForceMode(mode)) {
        case ForceMode::Force:
            (torque ? b->torque : b->force) += f;
            break;
        case ForceMode::Acceleration:
            (torque ? b->angAccel : b->accel) += f;
            break;
        case ForceMode::Impulse:
            (torque ? b->angImpulse : b->impulse) += f;
            break;
        case ForceMode::VelocityChange:
            (torque ? b->dw : b->dv) += f;
            break;
    }
}

// Stores a target, so unlike AddForce a second call replaces the first. Position and rotation have
// separate flags, and either can be set alone.
void PhysicsScene::MovePosition(int slot, const Vec3& p) {
    if (BodyRec* b = Body(slot)) {
        b->pushed = true;
        b->hasMoveP = true;
        b->moveP = p;
    }
}

void PhysicsScene::MoveRotation(int slot, const Quat& q) {
    if (BodyRec* b = Body(slot)) {
        b->pushed = true;
        b->hasMoveR = true;
        b->moveR = q;
    }
}

void PhysicsScene::WakeUp(int slot) {
    BodyRec* b = Body(slot);
    if (b && b->body && !b->kinematic) b->body->activate(true);
}

void PhysicsScene::Sleep(int slot) {
    BodyRec* b = Body(slot);
    if (!b || !b->body || b->kinematic) return;
    // Clears the motion first, so the body does not resume its old speed on waking.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}

bool PhysicsScene::IsSleeping(int slot) const {
    BodyRec* b = Body(slot);
    return b && b->body && b->body->getActivationState() == ISLAND_SLEEPING;
}

// Reads the pose from Bullet, not from the Transform. Without a Bullet body it returns false and
// leaves p and q untouched.
bool PhysicsScene::Pose(int slot, Vec3& p, Quat& q) const {
    BodyRec* b = Body(slot);
    if (!b || !b->body) return false;
    p = ToGlm(b->body->getWorldTransform().getOrigin());
    q = ToGlm(b->body->getWorldTransform().getRotation());
    return true;
}

void PhysicsScene::SetGravity(const Vec3& g) {
    m_Gravity = g;
    m_World->setGravity(ToBt(g));
    // Bullet only updates awake bodies; sleeping ones must not keep the old value.
    for (auto& b : m_Bodies)
        if (b->body && b->useGravity && !b->kinematic) b->body->setGravity(ToBt(g));
}

// Gives 0 for a null or unregistered collider; real serials start at 1, so these sort first.
uint64_t PhysicsScene::SerialOf(const Collider* c) const {
    ColliderRec* r = c ? Col(c->m_Slot) : nullptr;
    return r ? r->serial : 0;
}

// Counts bodies in the world, not slots, which also include free and waiting ones.
std::size_t PhysicsScene::BodyCount() const {
    std::size_t n = 0;
    for (auto& b : m_Bodies) n += b->inWorld ? 1 : 0;
    return n;
}

std::size_t PhysicsScene::ColliderCount() const {
    std::size_t n = 0;
    // Parts of a compound count too, as they are placed without an object of their own in the
    // world.
    for (auto& c : m_Colliders) n += c->placed ? 1 : 0;
    return n;
}
