#include "PhysicsScene.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "BulletConvert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
// Broadphase groups. Pairs Bullet never needs to look at are filtered out
// here: static against static or kinematic, triggers without a body against
// static geometry and each other.
constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupDynamic = 1 << 7;
constexpr int kGroupKinematic = 1 << 8;
constexpr int kGroupTriggerStatic = 1 << 9;
constexpr int kGroupTriggerBody = 1 << 10;
constexpr int kGroupAll =
    kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTriggerStatic | kGroupTriggerBody;

int MaskOf(int group) {
    switch (group) {
        case kGroupStatic:
            return kGroupDynamic | kGroupTriggerBody;
        case kGroupDynamic:
            return kGroupAll;
        case kGroupKinematic:
            return kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
        case kGroupTriggerStatic:
            return kGroupDynamic | kGroupKinematic | kGroupTriggerBody;
        case kGroupTriggerBody:
            return kGroupAll;
        default:
            return 0;
    }
}

constexpr float kMinExtent = 1e-4f;

Vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}
}  // namespace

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
    btTransform childLocal = btTransform::getIdentity();

    PhysicsHandle handle(int slot) const { return {slot, gen}; }
};

struct PhysicsScene::BodyRec {
    Rigidbody* comp = nullptr;
    uint32_t gen = 0;
    uint64_t serial = 0;
    bool want = false;
    bool destroyed = false;
    bool dirty = false;
    bool shapeDirty = false;
    bool massDirty = true;
    bool inWorld = false;
    int group = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<int> children;   // colliders in the compound
    std::vector<int> followers;  // trigger and mesh colliders moving with it
    // Settings as last given to Bullet.
    bool applied = false;
    float mass = 0, drag = -1, angularDrag = -1, dampingDt = -1;
    bool useGravity = true, kinematic = false;
    uint32_t constraints = ~0u;
    // Pushes waiting for the next step.
    Vec3 force{0.0f}, accel{0.0f}, impulse{0.0f}, dv{0.0f};
    Vec3 torque{0.0f}, angAccel{0.0f}, angImpulse{0.0f}, dw{0.0f};
    bool hasMoveP = false, hasMoveR = false;
    Vec3 moveP{0.0f};
    Quat moveR{1, 0, 0, 0};
    // Poses of the last two steps (interpolation) and the transform version
    // after the engine's own last write (anything else is a move by code).
    Vec3 prevP{0.0f}, curP{0.0f};
    Quat prevQ{1, 0, 0, 0}, curQ{1, 0, 0, 0};
    uint64_t version = ~0ull;
    Vec3 preStepVelocity{0.0f};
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

PhysicsScene::PhysicsScene() {
    m_Config = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Config.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Config.get());
    m_World->setGravity(ToBt(m_Gravity));
    // Static geometry is re-boxed by hand when it moves; ten thousand coins
    // should not be re-boxed every step.
    m_World->setForceUpdateAllAabbs(false);
}

PhysicsScene::~PhysicsScene() {
    for (auto& b : m_Bodies) {
        if (b->inWorld) m_World->removeRigidBody(b->body.get());
        if (b->comp) {
            b->comp->m_Slot = -1;
            b->comp->m_System = nullptr;
        }
    }
    for (auto& c : m_Colliders) {
        if (c->placed && !c->inCompound && c->object) m_World->removeCollisionObject(c->object.get());
        if (c->comp) {
            c->comp->m_Slot = -1;
            c->comp->m_System = nullptr;
        }
    }
}

PhysicsScene::ColliderRec* PhysicsScene::Col(int slot) const {
    return slot >= 0 && slot < int(m_Colliders.size()) ? m_Colliders[slot].get() : nullptr;
}
PhysicsScene::BodyRec* PhysicsScene::Body(int slot) const {
    return slot >= 0 && slot < int(m_Bodies.size()) ? m_Bodies[slot].get() : nullptr;
}

Collider* PhysicsScene::Resolve(PhysicsHandle h) const {
    ColliderRec* r = Col(h.slot);
    return r && r->gen == h.generation ? r->comp : nullptr;
}

Collider* PhysicsScene::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex3() == int(PhysicsObjectKind::Collider))
        return Resolve({obj->getUserIndex(), uint32_t(obj->getUserIndex2())});
    if (obj->getUserIndex3() == int(PhysicsObjectKind::Body)) {
        BodyRec* b = Body(obj->getUserIndex());
        if (!b || b->gen != uint32_t(obj->getUserIndex2()) || !b->compound) return nullptr;
        if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
        const btCollisionShape* s = b->compound->getChildShape(childIndex);
        return Resolve({s->getUserIndex(), uint32_t(s->getUserIndex2())});
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Registration

int PhysicsScene::AllocCollider(Collider& c) {
    if (c.m_Slot >= 0) return c.m_Slot;
    int slot;
    if (!m_FreeColliders.empty()) {
        slot = m_FreeColliders.back();
        m_FreeColliders.pop_back();
    } else {
        slot = int(m_Colliders.size());
        m_Colliders.push_back(std::make_unique<ColliderRec>());
    }
    ColliderRec& r = *m_Colliders[slot];
    uint32_t gen = r.gen;
    r = ColliderRec();
    r.gen = gen;
    r.comp = &c;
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
    }
    BodyRec& r = *m_Bodies[slot];
    uint32_t gen = r.gen;
    r = BodyRec();
    r.gen = gen;
    r.comp = &b;
    r.serial = m_NextSerial++;
    b.m_Slot = slot;
    return slot;
}

namespace {
template <class Rec>
void MarkDirty(Rec& r, int slot, std::vector<int>& list) {
    if (!r.dirty) {
        r.dirty = true;
        list.push_back(slot);
    }
}
}  // namespace

void PhysicsScene::EnableCollider(Collider& c) {
    int slot = AllocCollider(c);
    ColliderRec& r = *m_Colliders[slot];
    r.want = true;
    MarkDirty(r, slot, m_DirtyColliders);
}

void PhysicsScene::DisableCollider(Collider& c) {
    ColliderRec* r = Col(c.m_Slot);
    if (!r || r->comp != &c || !r->want) return;
    r->want = false;
    MarkDirty(*r, c.m_Slot, m_DirtyColliders);
    ExitPairsOf(*r);
}

void PhysicsScene::DestroyCollider(Collider& c) {
    ColliderRec* r = Col(c.m_Slot);
    if (!r || r->comp != &c) return;
    if (r->want) DisableCollider(c);
    r->destroyed = true;
    MarkDirty(*r, c.m_Slot, m_DirtyColliders);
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
    if (r->body) {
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
// Building Bullet objects

int PhysicsScene::DesiredBody(const ColliderRec& r) const {
    if (!r.comp || !r.want || r.destroyed) return -1;
    Rigidbody* rb = r.comp->gameObject()->GetComponentInParent<Rigidbody>();
    if (!rb) return -1;
    BodyRec* b = Body(rb->m_Slot);
    return b && b->comp == rb && b->want && !b->destroyed ? rb->m_Slot : -1;
}

void PhysicsScene::BuildShape(ColliderRec& r) {
    Collider& c = *r.comp;
    Vec3 s = AbsScale(c.transform());
    r.mesh.reset();
    r.shape.reset();
    switch (c.shape()) {
        case ColliderShape::Box: {
            Vec3 half = glm::max(glm::abs(static_cast<BoxCollider&>(c).size()) * s * 0.5f, Vec3(kMinExtent));
            r.shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case ColliderShape::Sphere: {
            float radius = static_cast<SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z});
            r.shape = std::make_unique<btSphereShape>(std::max(radius, kMinExtent));
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            int axis = cap.direction();
            float along = s[axis];
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float radius = std::max(cap.radius() * across, kMinExtent);
            float straight = std::max(cap.height() * along - 2.0f * radius, 0.0f);
            if (axis == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
            else if (axis == 2)
                r.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
            else
                r.shape = std::make_unique<btCapsuleShape>(radius, straight);
            break;
        }
        case ColliderShape::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            const auto& v = m.vertices();
            const auto& t = m.triangles();
            if (t.size() < 3) break;
            r.mesh = std::make_unique<btTriangleMesh>();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3)
                r.mesh->addTriangle(ToBt(v[t[i]] * s), ToBt(v[t[i + 1]] * s), ToBt(v[t[i + 2]] * s));
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
            break;
        }
    }
    r.builtRevision = c.m_ShapeRevision;
    r.builtScale = s;
}

void PhysicsScene::SetObjectPose(ColliderRec& r) {
    Transform& t = r.comp->transform();
    btTransform tr = ToBt(t.TransformPoint(r.comp->center()), t.rotation());
    r.object->setWorldTransform(tr);
    r.object->setInterpolationWorldTransform(tr);
    if (r.placed) m_World->updateSingleAabb(r.object.get());
    r.version = t.WorldVersion();
}

static btTransform ChildLocal(const Collider& c, const Rigidbody& rb) {
    const Transform& ct = c.transform();
    const Transform& bt = rb.transform();
    if (&ct == &bt) return btTransform(btQuaternion::getIdentity(), ToBt(c.center() * AbsScale(ct)));
    Quat inv = glm::inverse(bt.rotation());
    Vec3 p = inv * (ct.TransformPoint(c.center()) - bt.position());
    return ToBt(p, inv * ct.rotation());
}

void PhysicsScene::Place(ColliderRec& r) {
    int slot = r.comp->m_Slot;
    int d = DesiredBody(r);
    if (r.builtRevision != r.comp->m_ShapeRevision || r.builtScale != AbsScale(r.comp->transform()) ||
        !r.shape)
        BuildShape(r);
    if (!r.shape) {
        Log::Warning("MeshCollider has no triangles; it is left out of the physics world",
                     r.comp->gameObject());
        return;
    }
    r.shape->setUserIndex(slot);
    r.shape->setUserIndex2(int(r.gen));
    const Collider& c = *r.comp;
    r.trigger = c.isTrigger();
    bool mesh = c.shape() == ColliderShape::Mesh;
    if (d >= 0 && !c.isTrigger() && !mesh) {
        BodyRec& b = *m_Bodies[d];
        r.inCompound = true;
        r.body = d;
        r.childLocal = ChildLocal(c, *b.comp);
        r.onBodyTransform = &c.transform() == &b.comp->transform();
        b.children.push_back(slot);
        b.shapeDirty = true;
        m_ShapeDirtyBodies.push_back(d);
        r.placed = true;
        r.version = c.transform().WorldVersion();
        return;
    }
    if (d >= 0 && mesh && !m_Bodies[d]->comp->isKinematic)
        Log::Warning("MeshCollider under a dynamic Rigidbody follows it without being simulated",
                     r.comp->gameObject());
    r.inCompound = false;
    r.onBodyTransform = false;
    r.body = d;
    if (d >= 0) m_Bodies[d]->followers.push_back(slot);
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setUserIndex(slot);
    r.object->setUserIndex2(int(r.gen));
    r.object->setUserIndex3(int(PhysicsObjectKind::Collider));
    r.object->setFriction(c.material().dynamicFriction);
    r.object->setRestitution(c.material().bounciness);
    int flags = 0;
    int group;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (d >= 0) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        group = c.isTrigger() ? kGroupTriggerBody : kGroupKinematic;
        r.object->forceActivationState(DISABLE_DEACTIVATION);
        r.object->setIgnoreCollisionCheck(m_Bodies[d]->body.get(), true);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        group = c.isTrigger() ? kGroupTriggerStatic : kGroupStatic;
        // Static objects never need to be the active side of a pair.
        r.object->forceActivationState(ISLAND_SLEEPING);
    }
    r.object->setCollisionFlags(flags);
    SetObjectPose(r);
    m_World->addCollisionObject(r.object.get(), group, MaskOf(group));
    r.placed = true;
}

void PhysicsScene::Unplace(ColliderRec& r, int slot) {
    if (!r.placed) return;
    if (r.inCompound) {
        if (BodyRec* b = Body(r.body)) {
            // By slot: the component may already be gone.
            std::erase(b->children, slot);
            b->shapeDirty = true;
            m_ShapeDirtyBodies.push_back(r.body);
        }
    } else if (r.object) {
        m_World->removeCollisionObject(r.object.get());
        if (BodyRec* b = Body(r.body)) {
            std::erase(b->followers, slot);
            if (b->body) r.object->setIgnoreCollisionCheck(b->body.get(), false);
        }
    }
    r.placed = false;
    r.inCompound = false;
    r.onBodyTransform = false;
    r.body = -1;
}

void PhysicsScene::AddBodyToWorld(BodyRec& b) {
    if (b.inWorld) return;
    b.group = b.compound->getNumChildShapes() == 0 ? 0 : (b.kinematic ? kGroupKinematic : kGroupDynamic);
    m_World->addRigidBody(b.body.get(), b.group == 0 ? kGroupDynamic : b.group, MaskOf(b.group));
    if (b.useGravity && !b.kinematic)
        b.body->setGravity(ToBt(m_Gravity));
    else
        b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

void PhysicsScene::RemoveBodyFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    m_World->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsScene::RebuildBodyShape(BodyRec& b) {
    b.shapeDirty = false;
    std::sort(b.children.begin(), b.children.end(),
              [&](int x, int y) { return m_Colliders[x]->serial < m_Colliders[y]->serial; });
    bool wasEmpty = b.compound->getNumChildShapes() == 0;
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (int slot : b.children) {
        ColliderRec& r = *m_Colliders[slot];
        r.childIndex = b.compound->getNumChildShapes();
        b.compound->addChildShape(r.childLocal, r.shape.get());
    }
    // The body's friction and bounce come from its first collider.
    if (!b.children.empty()) {
        const PhysicMaterial& m = m_Colliders[b.children.front()]->comp->material();
        b.body->setFriction(m.dynamicFriction);
        b.body->setRestitution(m.bounciness);
    }
    b.massDirty = true;
    if (b.inWorld) {
        if (wasEmpty != b.children.empty()) {
            RemoveBodyFromWorld(b);
            AddBodyToWorld(b);
        } else {
            m_World->updateSingleAabb(b.body.get());
            // Drop cached contact algorithms made for the old shape.
            m_Broadphase->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                         m_Dispatcher.get());
        }
    }
}

void PhysicsScene::ApplyBodySettings(BodyRec& b, float dt) {
    Rigidbody& rb = *b.comp;
    btRigidBody& body = *b.body;
    float mass = std::max(rb.mass, 1e-4f);
    if (!b.applied || rb.isKinematic != b.kinematic) {
        bool re = b.inWorld;
        if (re) RemoveBodyFromWorld(b);
        b.kinematic = rb.isKinematic;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(flags);
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        b.massDirty = true;
        b.useGravity = !rb.useGravity;  // forces the gravity update below
        if (re) AddBodyToWorld(b);
    }
    if (!b.kinematic && (b.massDirty || mass != b.mass)) {
        btVector3 inertia(mass, mass, mass);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
    }
    b.mass = mass;
    b.massDirty = false;
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingDt) {
        // Bullet scales velocities by (1 - d)^dt; drag is meant as 1 / (1 + drag dt) per step.
        auto damping = [dt](float drag) {
            float keep = 1.0f / (1.0f + std::max(drag, 0.0f) * dt);
            return math::Clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
        };
        body.setDamping(damping(rb.drag), damping(rb.angularDrag));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingDt = dt;
    }
    if (rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        int flags = body.getFlags();
        if (b.useGravity && !b.kinematic) {
            body.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(m_Gravity));
        } else {
            body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (uint32_t(rb.constraints) != b.constraints) {
        b.constraints = uint32_t(rb.constraints);
        auto factor = [&](RigidbodyConstraints c) { return HasConstraint(rb.constraints, c) ? 0.0f : 1.0f; };
        body.setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                       factor(RigidbodyConstraints::FreezePositionY),
                                       factor(RigidbodyConstraints::FreezePositionZ)));
        body.setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                        factor(RigidbodyConstraints::FreezeRotationY),
                                        factor(RigidbodyConstraints::FreezeRotationZ)));
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    b.applied = true;
}

void PhysicsScene::Flush() {
    if (m_DirtyBodies.empty() && m_DirtyColliders.empty()) return;
    // Bodies first, so colliders know where they belong.
    while (!m_DirtyBodies.empty() || !m_DirtyColliders.empty()) {
        std::vector<int> bodies;
        bodies.swap(m_DirtyBodies);
        std::sort(bodies.begin(), bodies.end(),
                  [&](int x, int y) { return m_Bodies[x]->serial < m_Bodies[y]->serial; });
        for (int slot : bodies) {
            BodyRec& b = *m_Bodies[slot];
            b.dirty = false;
            bool want = b.want && !b.destroyed && b.comp;
            if (!want) {
                if (b.body) {
                    RemoveBodyFromWorld(b);
                    // Its colliders become static geometry (or join another body),
                    // taken in slot order.
                    std::vector<int> members = b.children;
                    members.insert(members.end(), b.followers.begin(), b.followers.end());
                    std::sort(members.begin(), members.end());
                    for (int i : members) {
                        ColliderRec& r = *m_Colliders[i];
                        if (r.placed && r.body == slot) {
                            Unplace(r, i);
                            if (r.comp) MarkDirty(r, i, m_DirtyColliders);
                        }
                    }
                    b.children.clear();
                    b.followers.clear();
                    b.body.reset();
                    b.compound.reset();
                    b.applied = false;
                }
                if (b.destroyed) {
                    b.comp = nullptr;
                    ++b.gen;
                    m_FreeBodies.push_back(slot);
                }
                continue;
            }
            if (!b.body) {
                Rigidbody& rb = *b.comp;
                Transform& t = rb.transform();
                b.compound = std::make_unique<btCompoundShape>();
                btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr,
                                                              b.compound.get());
                b.body = std::make_unique<btRigidBody>(info);
                b.body->setUserIndex(slot);
                b.body->setUserIndex2(int(b.gen));
                b.body->setUserIndex3(int(PhysicsObjectKind::Body));
                b.body->setSleepingThresholds(0.05f, 0.05f);
                btTransform tr = ToBt(t.position(), t.rotation());
                b.body->setWorldTransform(tr);
                b.body->setInterpolationWorldTransform(tr);
                b.prevP = b.curP = t.position();
                b.prevQ = b.curQ = t.rotation();
                b.version = t.WorldVersion();
                ApplyBodySettings(b, m_LastDt);
                b.body->setLinearVelocity(ToBt(rb.m_Velocity) * b.body->getLinearFactor());
                b.body->setAngularVelocity(ToBt(rb.m_AngularVelocity) * b.body->getAngularFactor());
                AddBodyToWorld(b);
                for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>())
                    if (ColliderRec* r = Col(c->m_Slot); r && r->comp == c)
                        MarkDirty(*r, c->m_Slot, m_DirtyColliders);
            }
        }
        std::vector<int> colliders;
        colliders.swap(m_DirtyColliders);
        std::sort(colliders.begin(), colliders.end(),
                  [&](int x, int y) { return m_Colliders[x]->serial < m_Colliders[y]->serial; });
        for (int slot : colliders) {
            ColliderRec& r = *m_Colliders[slot];
            r.dirty = false;
            Unplace(r, slot);
            if (r.destroyed || !r.comp) {
                r.object.reset();
                r.shape.reset();
                r.mesh.reset();
                r.comp = nullptr;
                ++r.gen;
                m_FreeColliders.push_back(slot);
                continue;
            }
            if (r.want) Place(r);
        }
    }
    // In slot order, like a walk over all bodies, without the walk.
    std::sort(m_ShapeDirtyBodies.begin(), m_ShapeDirtyBodies.end());
    m_ShapeDirtyBodies.erase(std::unique(m_ShapeDirtyBodies.begin(), m_ShapeDirtyBodies.end()),
                             m_ShapeDirtyBodies.end());
    for (int slot : m_ShapeDirtyBodies)
        if (BodyRec* b = Body(slot); b && b->body && b->shapeDirty) RebuildBodyShape(*b);
    m_ShapeDirtyBodies.clear();
}

// ---------------------------------------------------------------------------
// Stepping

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

// ---------------------------------------------------------------------------
// Contacts and callbacks

PhysicsScene::ColliderRec* PhysicsScene::RecOf(const btCollisionObject* obj, int childIndex,
                                               int& slot) const {
    int kind = obj->getUserIndex3();
    if (kind == int(PhysicsObjectKind::Collider)) {
        slot = obj->getUserIndex();
        ColliderRec* r = Col(slot);
        return r && r->comp && r->gen == uint32_t(obj->getUserIndex2()) ? r : nullptr;
    }
    if (kind == int(PhysicsObjectKind::Body)) {
        BodyRec* b = Body(obj->getUserIndex());
        if (!b || b->gen != uint32_t(obj->getUserIndex2()) || !b->compound) return nullptr;
        // Children are kept in compound order: no need to ask the shape.
        if (childIndex >= 0 && childIndex < int(b->children.size())) {
            slot = b->children[childIndex];
            ColliderRec* r = Col(slot);
            if (r && r->comp && r->inCompound && r->childIndex == childIndex) return r;
        }
        Collider* c = ColliderOf(obj, childIndex);
        if (!c) return nullptr;
        slot = c->m_Slot;
        return Col(slot);
    }
    return nullptr;
}

template <class F>
void PhysicsScene::VisitContacts(F&& fn) {
    int n = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool sensor = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (sensor && pt.getDistance() > 0.0f) continue;  // triggers count real overlap only
            int s0 = -1, s1 = -1;
            ColliderRec* c0 = RecOf(o0, pt.m_index0, s0);
            ColliderRec* c1 = RecOf(o1, pt.m_index1, s1);
            if (!c0 || !c1 || c0 == c1) continue;
            ColliderRec& r0 = *c0;
            ColliderRec& r1 = *c1;
            if (r0.body >= 0 && r0.body == r1.body) continue;  // parts of one body
            fn(r0, s0, r1, s1, pt);
        }
    }
}

bool PhysicsScene::Listens(PhysicsHandle h, unsigned hook) const {
    Collider* c = Resolve(h);
    if (!c) return false;
    // The same objects DeliverOne asks, and the same tests of each component.
    auto any = [hook](const GameObject* go) {
        if (go->IsDestroying() || !go->activeInHierarchy()) return false;
        for (const auto& comp : go->components())
            if ((comp->Hooks() & hook) && comp->IsAlive() && comp->isActiveAndEnabled()) return true;
        return false;
    };
    GameObject* own = c->gameObject();
    if (any(own)) return true;
    const ColliderRec& rec = *m_Colliders[h.slot];
    if (rec.body >= 0 && m_Bodies[rec.body]->comp && m_Bodies[rec.body]->comp->gameObject() == own)
        return false;
    // The body's object, wherever up the chain it is (looking at every object
    // there is cheaper than finding the body and can only say yes too often).
    for (const Transform* t = own->transform.parent(); t; t = t->parent())
        if (any(t->gameObject())) return true;
    return false;
}

bool PhysicsScene::Heard(const TrackedPair& p) const {
    unsigned hook = p.trigger ? kHookTrigger : kHookCollision;
    return Listens(p.a, hook) || Listens(p.b, hook);
}

PhysicsScene::Event PhysicsScene::MakeEvent(const PairTransition& t) const {
    Event e;
    e.phase = t.phase;
    e.collision = !t.pair.trigger;
    e.a = t.pair.a;
    e.b = t.pair.b;
    if (e.collision) {
        auto vel = [&](PhysicsHandle h) {
            ColliderRec& r = *m_Colliders[h.slot];
            return r.body >= 0 ? m_Bodies[r.body]->preStepVelocity : Vec3(0.0f);
        };
        e.velA = vel(e.a);
        e.velB = vel(e.b);
    }
    return e;
}

void PhysicsScene::CollectContacts() {
    const ColliderRec *last0 = nullptr, *last1 = nullptr;
    VisitContacts([&](ColliderRec& r0, int s0, ColliderRec& r1, int s1, const btManifoldPoint&) {
        // The points of one manifold mostly name the same pair; one report is enough.
        if (&r0 == last0 && &r1 == last1) return;
        last0 = &r0;
        last1 = &r1;
        m_Tracker.Found(r0.serial, r0.handle(s0), r1.serial, r1.handle(s1), r0.trigger || r1.trigger);
    });
    // Every pair stays tracked; only events nobody can hear are not built.
    const std::vector<PairTransition>& transitions = m_Tracker.EndStep();
    std::unordered_map<uint64_t, std::size_t> enters;  // key -> event index, for solid enters
    auto key = [](uint64_t a, uint64_t b) { return (std::min(a, b) << 32) ^ std::max(a, b); };
    for (const PairTransition& t : transitions) {
        if (!t.pair.trigger && t.phase != PairPhase::Enter) continue;
        if (!Heard(t.pair)) {
            m_Unheard.push_back({m_Events.size(), m_Calls, t});
            continue;
        }
        if (!t.pair.trigger) enters[key(t.pair.serialA, t.pair.serialB)] = m_Events.size();
        m_Events.push_back(MakeEvent(t));
    }
    if (enters.empty()) return;
    VisitContacts([&](ColliderRec& r0, int s0, ColliderRec& r1, int, const btManifoldPoint& pt) {
        auto it = enters.find(key(r0.serial, r1.serial));
        if (it != enters.end()) AddContact(m_Events[it->second], s0, pt);
    });
}

void PhysicsScene::GatherContacts(Event& e, const TrackedPair& p) {
    VisitContacts([&](ColliderRec& r0, int s0, ColliderRec& r1, int, const btManifoldPoint& pt) {
        if (std::min(r0.serial, r1.serial) == p.serialA && std::max(r0.serial, r1.serial) == p.serialB)
            AddContact(e, s0, pt);
    });
}

void PhysicsScene::AddContact(Event& e, int s0, const btManifoldPoint& pt) {
    bool r0IsA = e.a.slot == s0;
    Vec3 n = ToGlm(pt.m_normalWorldOnB);  // from body1 towards body0
    Vec3 toA = r0IsA ? n : -n;
    Vec3 point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
    e.contacts.push_back({point, toA, pt.getDistance()});
    e.impulseOnA += toA * pt.getAppliedImpulse();
}

void PhysicsScene::ExitPairsOf(ColliderRec& r) {
    m_Removed.clear();
    m_Tracker.Remove(r.serial, m_Removed);
    bool outer = !m_Delivering;
    for (const TrackedPair& p : m_Removed) {
        if (!p.trigger) continue;
        Event e;
        e.phase = PairPhase::Exit;
        e.a = p.a;
        e.b = p.b;
        m_Events.push_back(std::move(e));
    }
    // Outside a delivery the exits go out now, while both colliders exist.
    if (outer && !m_Events.empty()) Deliver();
}

void PhysicsScene::Deliver() {
    if (m_Delivering) return;
    m_Delivering = true;
    std::size_t u = 0;
    for (std::size_t i = 0;; ++i) {
        // The unheard pairs that go before this event, in their place; one
        // needs a second look only if a callback has run since the first.
        for (; u < m_Unheard.size() && m_Unheard[u].before <= i; ++u) {
            if (m_Unheard[u].calls == m_Calls || !Heard(m_Unheard[u].t.pair)) continue;
            Unheard un = m_Unheard[u];  // callbacks may grow the list
            Event e = MakeEvent(un.t);
            if (e.collision) GatherContacts(e, un.t.pair);
            DeliverOne(e);
        }
        if (i >= m_Events.size()) break;
        Event e = std::move(m_Events[i]);  // the list may grow while callbacks run
        DeliverOne(e);
    }
    m_Events.clear();
    m_Unheard.clear();
    m_Delivering = false;
}

namespace {
Collision MakeCollision(Collider& self, Collider& other, const std::vector<Vec3>& points,
                        const std::vector<Vec3>& normals, const std::vector<float>& seps, float sign,
                        const Vec3& selfVel, const Vec3& otherVel, const Vec3& impulse) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = other.gameObject();
    col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
    col.relativeVelocity = otherVel - selfVel;
    col.impulse = impulse * sign;
    for (std::size_t i = 0; i < points.size(); ++i)
        col.contacts.push_back({points[i], normals[i] * sign, seps[i], &self, &other});
    return col;
}

// One object whose components hear about a contact: its life token (so a
// callback that frees it is noticed without a handle per component) and how
// many components it had before any callback ran (components added by a
// callback wait for the next event).
struct Audience {
    GameObject* go = nullptr;
    std::shared_ptr<LifeToken> life;
    std::size_t count = 0;
    void Set(GameObject* g) {
        if (!g || g->IsDestroying() || !g->activeInHierarchy()) return;
        go = g;
        life = g->Life();
        count = g->components().size();
    }
};
}  // namespace

void PhysicsScene::DeliverOne(const Event& e) {
    Collider* a = Resolve(e.a);
    Collider* b = Resolve(e.b);
    if (!a || !b) return;
    auto live = [&](PhysicsHandle h) { return m_Colliders[h.slot]->want; };
    unsigned hook = e.collision ? kHookCollision : kHookTrigger;
    auto call = [&](Collider& self, PhysicsHandle selfHandle, Collider& other, float sign) {
        if (e.phase != PairPhase::Exit && (!live(e.a) || !live(e.b))) return;
        // Components that hear about a collider's contacts: those of its object
        // and, when it is part of a body on another object, those of the
        // body's object. Both are fixed before the first callback runs.
        Audience audience[2];
        GameObject* own = self.gameObject();
        audience[0].Set(own);
        const ColliderRec& rec = *m_Colliders[selfHandle.slot];
        bool bodyHere =
            rec.body >= 0 && m_Bodies[rec.body]->comp && m_Bodies[rec.body]->comp->gameObject() == own;
        if (!bodyHere)
            if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != own)
                audience[1].Set(rb->gameObject());
        std::vector<Vec3> pts, nrm;
        std::vector<float> sep;
        if (e.collision)
            for (auto& c : e.contacts) {
                pts.push_back(c.point);
                nrm.push_back(c.normalToA);
                sep.push_back(c.separation);
            }
        for (Audience& who : audience) {
            for (std::size_t i = 0; i < who.count; ++i) {
                if (!who.life->alive) break;
                const auto& comps = who.go->components();
                if (i >= comps.size()) break;
                Component* comp = comps[i].get();
                if (!(comp->Hooks() & hook) || !comp->IsAlive() || !comp->isActiveAndEnabled()) continue;
                if (!Resolve(e.a) || !Resolve(e.b)) return;
                ++m_Calls;
                if (e.collision) {
                    bool selfIsA = &self == a;
                    Collision col = MakeCollision(self, other, pts, nrm, sep, sign, selfIsA ? e.velA : e.velB,
                                                  selfIsA ? e.velB : e.velA, e.impulseOnA);
                    comp->OnCollisionEnter(col);
                } else if (e.phase == PairPhase::Enter) {
                    comp->OnTriggerEnter(other);
                } else if (e.phase == PairPhase::Stay) {
                    comp->OnTriggerStay(other);
                } else {
                    comp->OnTriggerExit(other);
                }
            }
        }
    };
    call(*a, e.a, *b, 1.0f);
    if ((a = Resolve(e.a)) && (b = Resolve(e.b))) call(*b, e.b, *a, -1.0f);
}

// ---------------------------------------------------------------------------
// Bodies

Vec3 PhysicsScene::Velocity(int slot) const {
    BodyRec* b = Body(slot);
    if (!b || !b->comp) return Vec3(0.0f);
    return b->body ? ToGlm(b->body->getLinearVelocity()) : b->comp->m_Velocity;
}

void PhysicsScene::SetVelocity(int slot, const Vec3& v) {
    BodyRec* b = Body(slot);
    if (!b || !b->comp) return;
    b->comp->m_Velocity = v;
    if (!b->body || b->kinematic) return;
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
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

void PhysicsScene::AddForce(int slot, const Vec3& f, int mode, bool torque) {
    BodyRec* b = Body(slot);
    if (!b || !b->comp || !b->want) return;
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

void PhysicsScene::MovePosition(int slot, const Vec3& p) {
    if (BodyRec* b = Body(slot)) {
        b->hasMoveP = true;
        b->moveP = p;
    }
}

void PhysicsScene::MoveRotation(int slot, const Quat& q) {
    if (BodyRec* b = Body(slot)) {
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
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}

bool PhysicsScene::IsSleeping(int slot) const {
    BodyRec* b = Body(slot);
    return b && b->body && b->body->getActivationState() == ISLAND_SLEEPING;
}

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

uint64_t PhysicsScene::SerialOf(const Collider* c) const {
    ColliderRec* r = c ? Col(c->m_Slot) : nullptr;
    return r ? r->serial : 0;
}

std::size_t PhysicsScene::BodyCount() const {
    std::size_t n = 0;
    for (auto& b : m_Bodies) n += b->inWorld ? 1 : 0;
    return n;
}

std::size_t PhysicsScene::ColliderCount() const {
    std::size_t n = 0;
    for (auto& c : m_Colliders) n += c->placed ? 1 : 0;
    return n;
}
