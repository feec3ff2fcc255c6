// PhysicsScene: contact collection and callback delivery.
#include <algorithm>
#include <unordered_map>

#include "PhysicsSceneRecords.h"
#include "engine/core/GameObject.h"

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

void PhysicsScene::MarkBodyLive(int slot) {
    ++m_LiveMarks;
    m_BodyLive[std::size_t(slot)] = m_ContactEpoch;
    for (int child : m_Bodies[std::size_t(slot)]->children)
        m_ColliderLive[std::size_t(child)] = m_ContactEpoch;
}

void PhysicsScene::MarkLive(const btCollisionObject* obj) {
    int kind = obj->getUserIndex3();
    int slot = obj->getUserIndex();
    if (kind == int(PhysicsObjectKind::Collider) && Col(slot)) {
        ++m_LiveMarks;
        m_ColliderLive[std::size_t(slot)] = m_ContactEpoch;
    } else if (kind == int(PhysicsObjectKind::Body) && Body(slot))
        MarkBodyLive(slot);
    else
        m_FullCollect = true;  // not one of ours: read everything
}

void PhysicsScene::ManifoldTouched(const btCollisionObject* a, const btCollisionObject* b) {
    MarkLive(a);
    MarkLive(b);
}

bool PhysicsScene::Live(const btCollisionObject* obj) {
    int kind = obj->getUserIndex3();
    std::size_t slot = std::size_t(obj->getUserIndex());
    if (kind == int(PhysicsObjectKind::Collider) && slot < m_ColliderLive.size()) {
        if (m_ColliderLive[slot] == m_ContactEpoch) return true;
    } else if (kind == int(PhysicsObjectKind::Body) && slot < m_BodyLive.size()) {
        if (m_BodyLive[slot] == m_ContactEpoch) return true;
    } else {
        return true;
    }
    // Awake now without a stamp (woken during the step): live, with all its pairs.
    if (!obj->isActive()) return false;
    MarkLive(obj);
    return true;
}

template <class F>
void PhysicsScene::VisitContacts(F&& fn, bool onlyLive) {
    int n = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Both sides asleep or static: Bullet did not touch it, its pairs are
        // as last step left them. Asked before the empty test, so an object
        // awake without a stamp is found even where it lost its last point.
        if (onlyLive && !(Live(o0) | Live(o1))) continue;
        int np = m->getNumContacts();
        if (np == 0) continue;
        bool sensor = !o0->hasContactResponse() || !o1->hasContactResponse();
        // The points of one manifold mostly name the same parts: look them up once.
        int i0 = -2, i1 = -2, s0 = -1, s1 = -1;
        ColliderRec *c0 = nullptr, *c1 = nullptr;
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (sensor && pt.getDistance() > 0.0f) continue;  // triggers count real overlap only
            if (pt.m_index0 != i0 || pt.m_index1 != i1) {
                i0 = pt.m_index0;
                i1 = pt.m_index1;
                s0 = s1 = -1;
                c0 = RecOf(o0, i0, s0);
                c1 = RecOf(o1, i1, s1);
            }
            if (!c0 || !c1 || c0 == c1) continue;
            ColliderRec& r0 = *c0;
            ColliderRec& r1 = *c1;
            if (r0.body >= 0 && r0.body == r1.body) continue;  // parts of one body
            fn(r0, s0, r1, s1, pt);
        }
    }
}

bool PhysicsScene::Listens(PhysicsHandle h, unsigned hook) const {
    const ColliderRec* r = Col(h.slot);
    if (!r || r->gen != h.generation || !r->comp) return false;
    const ColliderRec& rec = *r;
    Collider* c = rec.comp;
    // Who listens changes only with the objects and components around the
    // collider, which move the hierarchy version: asked once per version.
    uint64_t version = Transform::LatestHierarchyChange();
    if (rec.listenVersion == version) return (rec.listenHooks & hook) != 0;
    // The same objects DeliverOne asks, and the same tests of each component.
    auto hooksOf = [](const GameObject* go) {
        unsigned hooks = 0;
        if (go->IsDestroying() || !go->activeInHierarchy()) return hooks;
        for (const auto& comp : go->components())
            if ((comp->Hooks() & (kHookTrigger | kHookCollision)) && comp->IsAlive() &&
                comp->isActiveAndEnabled())
                hooks |= comp->Hooks();
        return hooks & (kHookTrigger | kHookCollision);
    };
    GameObject* own = c->gameObject();
    unsigned hooks = hooksOf(own);
    // The body's object, wherever up the chain it is (looking at every object
    // there is cheaper than finding the body and can only say yes too often),
    // unless the body is on the collider's own object.
    bool bodyHere =
        rec.body >= 0 && m_Bodies[rec.body]->comp && m_Bodies[rec.body]->comp->gameObject() == own;
    if (!bodyHere)
        for (const Transform* t = own->transform.parent(); t; t = t->parent())
            hooks |= hooksOf(t->gameObject());
    rec.listenVersion = version;
    rec.listenHooks = hooks;
    return (hooks & hook) != 0;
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
    // After a structural change every contact is read; otherwise only those
    // that may have changed, and the tracker keeps the pairs of the rest.
    // With many things awake (each awake object has a manifold or more),
    // asking each manifold costs more than it saves.
    bool full = m_FullCollect || m_ReadAll ||
                std::size_t(m_LiveMarks) * 4 >= std::size_t(m_Dispatcher->getNumManifolds());
    // Nothing awake, nothing made or freed: no manifold changed, every pair stays.
    bool rest = !full && m_LiveMarks == 0;
    m_FullCollect = false;
    m_LiveMarks = 0;
    const ColliderRec *last0 = nullptr, *last1 = nullptr;
    if (!rest)
        VisitContacts(
            [&](ColliderRec& r0, int s0, ColliderRec& r1, int s1, const btManifoldPoint&) {
                // The points of one manifold mostly name the same pair; one report is enough.
                if (&r0 == last0 && &r1 == last1) return;
                last0 = &r0;
                last1 = &r1;
                m_Tracker.Found(r0.serial, r0.handle(s0), r1.serial, r1.handle(s1), r0.trigger || r1.trigger);
            },
            !full);
    // Every pair stays tracked; only events nobody can hear are not built.
    const std::vector<PairTransition>& transitions =
        full   ? m_Tracker.EndStep()
        : rest ? m_Tracker.EndStepUnchanged()
               : m_Tracker.EndStep(ContactLiveness{&m_ColliderLive, m_ContactEpoch});
    ++m_ContactEpoch;
    std::unordered_map<uint64_t, std::size_t> enters;  // key -> event index, for solid enters
    auto key = [](uint64_t a, uint64_t b) { return (std::min(a, b) << 32) ^ std::max(a, b); };
    m_Transitions = &transitions;
    m_UnheardCalls = m_Calls;
    // The same list as last step, and nothing that decides who hears changed
    // since (no object or component, no collider): the same verdicts.
    uint64_t version = Transform::LatestHierarchyChange();
    if (rest && m_Tracker.ReusedLast() && m_VerdictVersion == version) {
        for (uint32_t i : m_HeardAt) m_Events.push_back(MakeEvent(transitions[i]));
        m_Unheard = m_UnheardAt;
        return;  // stays only: no contacts to gather
    }
    m_HeardAt.clear();
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const PairTransition& t = transitions[i];
        if (!t.pair.trigger && t.phase != PairPhase::Enter) continue;
        if (!Heard(t.pair)) {
            if (!m_Events.empty()) m_Unheard.push_back({uint32_t(m_Events.size()), uint32_t(i)});
            continue;
        }
        if (!t.pair.trigger) enters[key(t.pair.serialA, t.pair.serialB)] = m_Events.size();
        m_HeardAt.push_back(uint32_t(i));
        m_Events.push_back(MakeEvent(t));
    }
    m_UnheardAt = m_Unheard;
    m_VerdictVersion = version;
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
    m_FullCollect = true;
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
    if (m_Events.empty()) {
        m_Unheard.clear();  // nothing heard, so no callback can make the rest heard
        return;
    }
    m_Delivering = true;
    std::size_t u = 0;
    for (std::size_t i = 0;; ++i) {
        // The unheard pairs that go before this event, in their place; one
        // needs a second look only if a callback has run since the first.
        for (; u < m_Unheard.size() && m_Unheard[u].before <= i; ++u) {
            if (m_UnheardCalls == m_Calls) continue;
            const PairTransition& t = (*m_Transitions)[m_Unheard[u].transition];
            if (!Heard(t.pair)) continue;
            Event e = MakeEvent(t);
            if (e.collision) GatherContacts(e, t.pair);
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
