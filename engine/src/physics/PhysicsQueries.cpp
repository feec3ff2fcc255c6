// Ray, sweep and overlap queries of PhysicsScene.
#include <algorithm>
#include <cmath>

#include "PhysicsSceneRecords.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {
// Caps the length of rays and sweeps so that an infinite maxDistance still gives a finite end
// point. Hit fractions are relative to the capped length: with maxDistance infinite, a fraction of
// 0.00001 means 10 units.
constexpr float kMaxQueryDistance = 1.0e6f;
using QueryHit = PhysicsScene::QueryHit;

// Child index of a compound hit, or the triangle of a mesh hit.
int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }
}  // namespace

// The final say on a hit, asked once the exact collider is known. A null collider, which is what a
// stale handle resolves to, is refused here, so the callbacks need no check of their own.
bool PhysicsScene::QueryAccepts(const Collider* c, LayerMask mask, QueryTriggerInteraction q) const {
    if (!c) return false;
    if (c->isTrigger()) {
        // UseGlobal defers to the static switch at the moment of the query; otherwise only Collide
        // lets triggers through. Solid colliders skip this step and are judged by layer alone.
        bool hitTriggers = q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                                   : q == QueryTriggerInteraction::Collide;
        if (!hitTriggers) return false;
    }
    return mask.Contains(c->gameObject()->layer);
}

// A coarse filter that runs before the narrow phase. It may let through an object whose hit
// QueryAccepts later refuses, but it must not refuse one that has an acceptable part, or that part
// could never be hit.
bool PhysicsScene::MayAccept(const btBroadphaseProxy* proxy, LayerMask mask,
                             QueryTriggerInteraction q) const {
    // Every layer and triggers too: nothing to leave out.
    if (mask == LayerMask::Everything() &&
        (q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers)))
        return true;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!obj) return true;
    int kind = obj->getUserIndex3();
    // A lone collider carries its handle on the object itself, so ColliderOf ignores the child
    // index and -1 will do.
    if (kind == int(PhysicsObjectKind::Collider)) return QueryAccepts(ColliderOf(obj, -1), mask, q);
    if (kind == int(PhysicsObjectKind::Body)) {
        // A body is worth testing when one of its parts may be hit; which
        // part was hit is checked with the hit.
        BodyRec* b = Body(obj->getUserIndex());
        // The slot may have been given to another body since; the generation tells them apart.
        if (!b || b->gen != uint32_t(obj->getUserIndex2())) return false;
        for (int slot : b->children)
            if (ColliderRec* r = Col(slot); r && QueryAccepts(r->comp, mask, q)) return true;
        return false;
    }
    // Objects of an unknown kind pass, but ColliderOf finds no collider for them, so the hit
    // itself is refused.
    return true;
}

// Turns a raw hit into the public record. The collider must not be null; the queries call this
// only after QueryAccepts has passed it.
RaycastHit PhysicsScene::MakeHit(Collider* c, const Vec3& point, const Vec3& normal, float distance,
                                 int triangle) const {
    RaycastHit h;
    h.point = point;
    h.normal = math::Normalized(normal);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    // A hit on a part of a body names the body's transform, not that of the child holding the
    // collider.
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
    // For other shapes the index can be a child number within a compound, which must not be passed
    // off as a triangle.
    h.triangleIndex = c->shape() == ColliderShape::Mesh ? triangle : -1;
    return h;
}

bool PhysicsScene::Raycast(const Vec3& origin, const Vec3& dir, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction q) {
    // Applies pending structural changes first, so that a collider enabled or destroyed just
    // before the query is already accounted for.
    Flush();
    Vec3 d = math::Normalized(dir);
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
    float len = std::min(maxDistance, kMaxQueryDistance);
    struct Cb : btCollisionWorld::RayResultCallback {
        PhysicsScene* s;
        LayerMask mask;
        QueryTriggerInteraction q;
        QueryHit best;
        // Objects no hit on could count never reach the narrow phase.
        bool needsCollision(btBroadphaseProxy* proxy) const override { return s->MayAccept(proxy, mask, q); }
        // The returned fraction tells Bullet how far it still has to look. A refused hit returns
        // it unchanged and so does not hide what lies behind. For example, a refused trigger at
        // 0.2 leaves the limit at 1; a wall at 0.5 then becomes the best hit, and anything from
        // 0.5 on is dropped.
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
            int idx = ShapeIndex(r.m_localShapeInfo);
            Collider* c = s->ColliderOf(r.m_collisionObject, idx);
            if (!s->QueryAccepts(c, mask, q) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            // Bullet reports some normals in object space. Those need the object's rotation only,
            // as a direction has no position.
            btVector3 n = inWorld ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = {c, r.m_hitFraction, ToGlm(n), idx};
            return m_closestHitFraction;
        }
    } cb;
    cb.s = this;
    cb.mask = mask;
    cb.q = q;
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    m_World->rayTest(from, to, cb);
    if (!cb.best.collider) return false;
    if (hit) {
        // The fraction runs along the capped ray: 0.25 of a length of 20 is a distance of 5.
        float dist = cb.best.fraction * len;
        *hit = MakeHit(cb.best.collider, origin + d * dist, cb.best.normal, dist, cb.best.triangle);
    }
    return true;
}

// Returns one hit per collider, its nearest, ordered by distance. The callback collects everything
// acceptable; sorting and removing duplicates come afterwards.
std::vector<RaycastHit> PhysicsScene::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction q) {
    Flush();
    std::vector<RaycastHit> out;
    Vec3 d = math::Normalized(dir);
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return out;
    float len = std::min(maxDistance, kMaxQueryDistance);
    struct Cb : btCollisionWorld::RayResultCallback {
        PhysicsScene* s;
        LayerMask mask;
        QueryTriggerInteraction q;
        std::vector<QueryHit>* hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override { return s->MayAccept(proxy, mask, q); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
            int idx = ShapeIndex(r.m_localShapeInfo);
            Collider* c = s->ColliderOf(r.m_collisionObject, idx);
            if (!s->QueryAccepts(c, mask, q)) return m_closestHitFraction;
            btVector3 n = inWorld ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hits->push_back({c, r.m_hitFraction, ToGlm(n), idx});
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // stays 1: keep collecting
        }
    } cb;
    cb.s = this;
    cb.mask = mask;
    cb.q = q;
    // Scratch kept between queries: only the answer allocates.
    std::vector<QueryHit>& hits = m_QueryHits;
    // Both lists belong to the scene, so two RaycastAll calls on the same scene must not overlap.
    // They are cleared on entry because they still hold the previous query's entries.
    std::vector<Collider*>& seen = m_QuerySeen;
    hits.clear();
    seen.clear();
    cb.hits = &hits;
    m_World->rayTest(ToBt(origin), ToBt(origin + d * len), cb);
    // Bullet reports hits in the order it walks its tree, which is not by distance. Equal
    // fractions fall back to the registration serial, so the answer does not depend on that walk.
    std::stable_sort(hits.begin(), hits.end(), [&](const QueryHit& x, const QueryHit& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        return SerialOf(x.collider) < SerialOf(y.collider);
    });
    for (const QueryHit& h : hits) {
        // A collider can be hit more than once, such as a mesh on several triangles. As the list
        // is sorted, the first entry is the nearest: hits at 0.3 and 0.6 of a length of 10 leave
        // one at distance 3.
        if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) continue;
        seen.push_back(h.collider);
        float dist = h.fraction * len;
        out.push_back(MakeHit(h.collider, origin + d * dist, h.normal, dist, h.triangle));
    }
    return out;
}

// Sweeps a sphere and reports the first collider it meets. The distance is how far the centre
// travelled, while the point is where the surfaces touch. With radius 1 and a wall 10 units
// straight ahead, the distance is 9 and the point lies on the wall at 10. This is why the point is
// taken from Bullet and not computed from the distance as in Raycast.
bool PhysicsScene::SphereCast(const Vec3& origin, float radius, const Vec3& dir, RaycastHit* hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
    Flush();
    Vec3 d = math::Normalized(dir);
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    float len = std::min(maxDistance, kMaxQueryDistance);
    struct Cb : btCollisionWorld::ConvexResultCallback {
        PhysicsScene* s;
        LayerMask mask;
        QueryTriggerInteraction q;
        QueryHit best;
        Vec3 point{0.0f};
        bool needsCollision(btBroadphaseProxy* proxy) const override { return s->MayAccept(proxy, mask, q); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            int idx = ShapeIndex(r.m_localShapeInfo);
            Collider* c = s->ColliderOf(r.m_hitCollisionObject, idx);
            if (!s->QueryAccepts(c, mask, q) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            btVector3 n = inWorld
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            m_closestHitFraction = r.m_hitFraction;
            best = {c, r.m_hitFraction, ToGlm(n), idx};
            // Despite the field's name, Bullet gives this point in world space, so it needs no
            // transform, unlike a local normal.
            point = ToGlm(r.m_hitPointLocal);
            return m_closestHitFraction;
        }
    } cb;
    cb.s = this;
    cb.mask = mask;
    cb.q = q;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * len));
    m_World->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best.collider) return false;
    if (hit)
        *hit = MakeHit(cb.best.collider, cb.point, cb.best.normal, cb.best.fraction * len, cb.best.triangle);
    return true;
}

std::vector<Collider*> PhysicsScene::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction q) {
    Flush();
    std::vector<Collider*> out;
    if (!(radius > 0.0f)) return out;
    btSphereShape sphere(radius);
    // The probe is a temporary that is never added to the world. The shape is declared before it
    // and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        PhysicsScene* s;
        const btCollisionObject* probe;
        LayerMask mask;
        QueryTriggerInteraction q;
        std::vector<Collider*>* out;
        bool needsCollision(btBroadphaseProxy* proxy) const override { return s->MayAccept(proxy, mask, q); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet also reports points that are merely close, with a positive distance. Only
            // touching or penetrating ones count as overlap.
            if (cp.getDistance() > 0.0f) return 0;
            // The probe can arrive on either side of the pair, so it is recognised by address; the
            // child index must come from the same side as the other object.
            bool otherIs1 = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* w = otherIs1 ? w1 : w0;
            // Compound parts come with the part's own shape, which names its collider.
            const btCollisionShape* shape = w->getCollisionShape();
            const btCollisionObject* obj = w->getCollisionObject();
            Collider* c = nullptr;
            if (obj->getUserIndex3() == int(PhysicsObjectKind::Body))
                c = s->ColliderOfShape(shape);
            else
                c = s->ColliderOf(obj, otherIs1 ? i1 : i0);
            // One collider can yield several contact points but is listed once.
            if (s->QueryAccepts(c, mask, q) && std::find(out->begin(), out->end(), c) == out->end())
                out->push_back(c);
            return 0;
        }
    } cb;
    cb.s = this;
    cb.probe = &probe;
    cb.mask = mask;
    cb.q = q;
    cb.out = &out;
    m_World->contactTest(&probe, cb);
    // Registration order makes the result independent of the order in which Bullet visited the
    // objects.
    std::sort(out.begin(), out.end(), [&](Collider* x, Collider* y) { return SerialOf(x) < SerialOf(y); });
    return out;
}

// Reads the handle stored on a compound's child shape, the same one ColliderOf reaches through a
// child index. A negative slot or an old generation resolves to null.
Collider* PhysicsScene::ColliderOfShape(const btCollisionShape* shape) const {
    return shape ? Resolve({shape->getUserIndex(), uint32_t(shape->getUserIndex2())}) : nullptr;
}
