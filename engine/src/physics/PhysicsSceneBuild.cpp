// PhysicsScene: building Bullet objects from the components and applying
// structural changes.
#include <algorithm>
#include <cmath>

#include "PhysicsSceneRecords.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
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

// Bullet's default filter needs each side's group to be in the other side's mask, so the table is
// symmetric: static lists dynamic and dynamic lists static. When you change one row, change its
// partner too, or the pair is dropped.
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
        // Group 0 ends up here. AddBodyToWorld uses it for a body without child shapes, and the
        // empty mask then keeps that body out of every pair.
        default:
            return 0;
    }
}

// Floor for half extents and radii, so a zero size or a zero scale still gives Bullet a shape with
// some volume.
constexpr float kMinExtent = 1e-4f;
}  // namespace

// Returns the slot of the body this collider should belong to, or -1 for none. Just the one
// Rigidbody found by the parent lookup is considered: if it is unwanted or destroyed, the collider
// becomes static and no body further up is tried.
int PhysicsScene::DesiredBody(const ColliderRec& r) const {
    if (!r.comp || !r.want || r.destroyed) return -1;
    Rigidbody* rb = r.comp->gameObject()->GetComponentInParent<Rigidbody>();
    if (!rb) return -1;
    // Slots are recycled, so the record must still point back at this very component before its
    // slot is believed.
    BodyRec* b = Body(rb->m_Slot);
    return b && b->comp == rb && b->want && !b->destroyed ? rb->m_Slot : -1;
}

// Bakes the absolute world scale into the shape's dimensions, so a change of scale means a new
// shape. On return r.shape may be null, which happens for a mesh without a full triangle; Place
// checks for that.
void PhysicsScene::BuildShape(ColliderRec& r) {
    Collider& c = *r.comp;
    Vec3 s = AbsScale(c.transform());
    r.mesh.reset();
    r.shape.reset();
    switch (c.shape()) {
        case ColliderShape::Box: {
            // btBoxShape takes half extents: a size of 2 at scale 3 gives 2 * 3 * 0.5 = 3. A
            // negative size counts as its absolute value.
            Vec3 half = glm::max(glm::abs(static_cast<BoxCollider&>(c).size()) * s * 0.5f, Vec3(kMinExtent));
            r.shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched per axis, so the largest scale wins: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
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
            // Bullet's capsule height is the distance between the cap centres, so both caps are
            // taken off. With axis 1, scale (1, 3, 2), radius 0.5 and height 2, the radius is 0.5
            // * 2 = 1 and the straight part is 6 - 2 = 4. A height shorter than the two caps gives
            // 0, which is a sphere.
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
            // An incomplete triple at the end is ignored: 7 indices give two triangles.
            for (std::size_t i = 0; i + 2 < t.size(); i += 3)
                r.mesh->addTriangle(ToBt(v[t[i]] * s), ToBt(v[t[i + 1]] * s), ToBt(v[t[i + 2]] * s));
            // The shape reads its triangles through this pointer and does not own them, so r.mesh
            // has to live as long as the shape is in use.
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
            break;
        }
    }
    r.builtRevision = c.m_ShapeRevision;
    r.builtScale = s;
}

// Moves the collider's own collision object to its Transform. The centre goes through
// TransformPoint, so scale and rotation shift it as well; r.version records which Transform state
// the pose came from.
void PhysicsScene::SetObjectPose(ColliderRec& r) {
    Transform& t = r.comp->transform();
    btTransform tr = ToBt(t.TransformPoint(r.comp->center()), t.rotation());
    r.object->setWorldTransform(tr);
    r.object->setInterpolationWorldTransform(tr);
    // Place calls this before the object is in the world, when it has no broadphase proxy to
    // update; addCollisionObject computes the box itself.
    if (r.placed) m_World->updateSingleAabb(r.object.get());
    r.version = t.WorldVersion();
}

// Puts an unplaced collider into the world in one of three ways: as a child of a body's compound,
// as a kinematic object that follows a body, or as a static object. Flush calls Unplace first;
// otherwise the slot would be added to the body's lists twice.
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
    // Slot and generation together identify the collider. The generation goes up when a slot is
    // freed, so an old index can be told from the slot's next user.
    r.shape->setUserIndex(slot);
    r.shape->setUserIndex2(int(r.gen));
    r.listenVersion = ~0ull;  // its body, and so who hears it, may be new
    const Collider& c = *r.comp;
    r.trigger = c.isTrigger();
    bool mesh = c.shape() == ColliderShape::Mesh;
    // Triggers stay out of the compound because the no-response flag applies to a whole collision
    // object and would switch off contacts for the entire body. Triangle meshes stay out because
    // Bullet does not support them as moving dynamic shapes.
    if (d >= 0 && !c.isTrigger() && !mesh) {
        BodyRec& b = *m_Bodies[d];
        r.inCompound = true;
        r.body = d;
        r.childLocal = ChildLocal(c, *b.comp);
        r.onBodyTransform = &c.transform() == &b.comp->transform();
        b.children.push_back(slot);
        b.shapeDirty = true;
        // The compound is not touched yet. The same body may be queued many times; Flush removes
        // duplicates and rebuilds it once.
        m_ShapeDirtyBodies.push_back(d);
        r.placed = true;
        r.version = c.transform().WorldVersion();
        Watch(r, slot);
        return;
    }
    if (d >= 0 && mesh && !m_Bodies[d]->comp->isKinematic)
        Log::Warning("MeshCollider under a dynamic Rigidbody follows it without being simulated",
                     r.comp->gameObject());
    r.inCompound = false;
    r.onBodyTransform = false;
    r.body = d;
    // Lets Flush find this collider again when the body goes away, since it is not among the
    // compound's children.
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
        // The follower overlaps the body it belongs to, so that pair is switched off here. Unplace
        // switches it on again, because the object is kept and may later join another body.
        r.object->setIgnoreCollisionCheck(m_Bodies[d]->body.get(), true);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        group = c.isTrigger() ? kGroupTriggerStatic : kGroupStatic;
        // Static objects never need to be the active side of a pair.
        r.object->forceActivationState(ISLAND_SLEEPING);
    }
    r.object->setCollisionFlags(flags);
    // Shape, flags and pose must all be set before the object is added, because the world derives
    // its broadphase box from them at that moment.
    SetObjectPose(r);
    m_World->addCollisionObject(r.object.get(), group, MaskOf(group));
    r.placed = true;
    Watch(r, slot);
}

// Undoes Place from what the record stored and does nothing if the collider is not placed, so
// Flush can call it unconditionally. Shape and object are kept for the next Place.
void PhysicsScene::Unplace(ColliderRec& r, int slot) {
    if (!r.placed) return;
    Unwatch(r, slot);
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
    m_FullCollect = true;
    b.group = b.compound->getNumChildShapes() == 0 ? 0 : (b.kinematic ? kGroupKinematic : kGroupDynamic);
    // An empty body is still added, under the dynamic group but with mask 0: it moves and falls
    // yet touches nothing.
    m_World->addRigidBody(b.body.get(), b.group == 0 ? kGroupDynamic : b.group, MaskOf(b.group));
    // addRigidBody may overwrite the body's gravity with the world's, so the body's own value has
    // to be set after it.
    if (b.useGravity && !b.kinematic)
        b.body->setGravity(ToBt(m_Gravity));
    else
        b.body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
}

void PhysicsScene::RemoveBodyFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    m_FullCollect = true;
    m_World->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Empties the compound and refills it from b.children. Sorting by serial makes the result
// independent of the order of placement, and afterwards position in b.children, childIndex and
// compound index all agree, which RecOf relies on when it maps a contact to a collider.
void PhysicsScene::RebuildBodyShape(BodyRec& b) {
    b.shapeDirty = false;
    m_FullCollect = true;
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
    // Inertia depends on the shapes, so the next ApplyBodySettings has to compute it again.
    b.massDirty = true;
    if (b.inWorld) {
        // The collision group depends on whether the compound is empty, and Bullet takes it when
        // the body is added. Going from 0 to 2 children therefore needs a re-add, while going from
        // 3 to 2 just needs a new box.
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

// Carries Rigidbody fields over to Bullet where they differ from the values last applied, which
// are kept in the record. The first call for a new body applies the kinematic state, mass and
// gravity regardless. dt must be above zero, since the damping divides by it.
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
            // setMassProps with mass 0 turns on the static flag. Writing the flags computed
            // earlier after that call clears it again and leaves the body kinematic.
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
        // The re-add on the next line still sees this flipped value. The block below then corrects
        // it, after the mass is set, which matters because Bullet's setGravity stores a force
        // scaled by mass and skips a body with zero inverse mass.
        b.useGravity = !rb.useGravity;  // forces the gravity update below
        if (re) AddBodyToWorld(b);
    }
    if (!b.kinematic && (b.massDirty || mass != b.mass)) {
        // Fallback for a body without shapes, so that it can still be turned.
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
            // Solves (1 - d)^dt = keep for d. With drag 2 and dt 0.5, keep is 1 / (1 + 1) = 0.5
            // and d is 1 - 0.5^2 = 0.75; Bullet then scales by 0.25^0.5 = 0.5 per step. The result
            // depends on dt, so a changed step length also triggers this block.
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
            // With this flag Bullet's world leaves the body's gravity alone when the body is added
            // or the world's gravity is set.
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
        // The factors scale forces and impulses but not speed the body already has. Freezing
        // position Y turns a velocity of (3, 4, 5) into (3, 0, 5); without this the body would
        // keep drifting along the frozen axis.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    b.applied = true;
}

// Applies the queued structural changes in three stages: bodies, colliders, then compounds. The
// first two repeat until both queues are empty, because creating or removing a body queues its
// colliders again.
void PhysicsScene::Flush() {
    if (m_DirtyBodies.empty() && m_DirtyColliders.empty()) return;
    m_FullCollect = true;
    // Bodies first, so colliders know where they belong.
    while (!m_DirtyBodies.empty() || !m_DirtyColliders.empty()) {
        std::vector<int> bodies;
        // Work on a swapped-out list, so entries queued during the pass go to the next one and do
        // not disturb the iteration.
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
                    // The members are copied first because Unplace erases from both of these
                    // lists.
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
                // A body that is merely unwanted keeps its slot and component and can be built
                // again. A destroyed one gives up its slot, and the new generation makes old
                // indices to it fail.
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
                // Both poses start equal, so there is no motion to blend from before the first
                // step.
                b.prevP = b.curP = t.position();
                b.prevQ = b.curQ = t.rotation();
                b.version = t.WorldVersion();
                // Has to come before the velocities: it zeroes them for a kinematic body and sets
                // the factors that the next two lines multiply by.
                ApplyBodySettings(b, m_LastDt);
                b.body->setLinearVelocity(ToBt(rb.m_Velocity) * b.body->getLinearFactor());
                b.body->setAngularVelocity(ToBt(rb.m_AngularVelocity) * b.body->getAngularFactor());
                // The compound is still empty here, so the body goes in with mask 0.
                // RebuildBodyShape adds it again with its real group once it has children.
                AddBodyToWorld(b);
                // Colliders below this object may be static or belong to a body further up.
                // Queuing them makes Place ask DesiredBody again.
                for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>())
                    if (ColliderRec* r = Col(c->m_Slot); r && r->comp == c)
                        MarkDirty(*r, c->m_Slot, m_DirtyColliders);
            }
            Watch(b, slot);
        }
        std::vector<int> colliders;
        colliders.swap(m_DirtyColliders);
        std::sort(colliders.begin(), colliders.end(),
                  [&](int x, int y) { return m_Colliders[x]->serial < m_Colliders[y]->serial; });
        for (int slot : colliders) {
            ColliderRec& r = *m_Colliders[slot];
            r.dirty = false;
            Unplace(r, slot);
            // Freed after Unplace, because the world holds a bare pointer to the object until
            // then.
            if (r.destroyed || !r.comp) {
                r.object.reset();
                r.shape.reset();
                r.mesh.reset();
                r.comp = nullptr;
                ++r.gen;
                m_FreeColliders.push_back(slot);
                continue;
            }
            // An unwanted collider stays out of the world but keeps its shape, so it can return
            // without a rebuild if nothing changed.
            if (r.want) Place(r);
        }
    }
    // In slot order, like a walk over all bodies, without the walk.
    std::sort(m_ShapeDirtyBodies.begin(), m_ShapeDirtyBodies.end());
    m_ShapeDirtyBodies.erase(std::unique(m_ShapeDirtyBodies.begin(), m_ShapeDirtyBodies.end()),
                             m_ShapeDirtyBodies.end());
    // Compounds may still point at child shapes that were replaced or freed above, so they are
    // rebuilt before Flush returns. A queued body can have lost its Bullet object since, hence the
    // checks.
    for (int slot : m_ShapeDirtyBodies)
        if (BodyRec* b = Body(slot); b && b->body && b->shapeDirty) RebuildBodyShape(*b);
    m_ShapeDirtyBodies.clear();
}
