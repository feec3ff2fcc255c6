// The indexed pair cache and the dynamics world with indexed body removal
// must leave Bullet's arrays exactly as stock Bullet does (the order of the
// pairs is the order of the narrow phase, the order of the manifolds that of
// the solver), whatever mix of adds, moves, reshapes and removals runs.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "../../../engine/src/physics/PairCache.h"
#include "../../../engine/src/physics/PhysicsWorld.h"

namespace {
// One Bullet world of spheres and boxes; `indexed` picks our cache and world.
struct World {
    // Member order matters: the dispatcher, broadphase and world keep pointers to members declared
    // above them, and destruction runs from the bottom up, so each user goes before what it uses.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // Stays null in the stock world; the broadphase then makes a pair cache of its own.
    std::unique_ptr<PairCache> cache;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btSphereShape sphere{0.6f};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    // Owns the bodies, including those already taken out of the world. Callers hold raw pointers,
    // which stay good when the vector grows because only the unique_ptrs move.
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit World(bool indexed) {
        if (indexed) cache = std::make_unique<PairCache>();
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        if (indexed)
            world = std::make_unique<PhysicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
        else
            world =
                std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
    }
    // The bodies are freed before the world, so they must leave it first. Those a test has already
    // removed are skipped.
    ~World() {
        for (auto& b : bodies)
            if (b->isInWorld()) world->removeRigidBody(b.get());
    }
    // Slots divisible by 3 get the box, the others the sphere. Mass 0 is what makes a body static
    // in Bullet.
    btRigidBody* Make(int slot, const btVector3& p, bool isStatic) {
        btRigidBody::btRigidBodyConstructionInfo info(
            isStatic ? 0.0f : 1.0f, nullptr, slot % 3 ? static_cast<btCollisionShape*>(&sphere) : &box);
        auto b = std::make_unique<btRigidBody>(info);
        // The two worlds hold different body objects, so lists are compared by this number instead
        // of by address.
        b->setUserIndex(slot);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
        // For a moving body Bullet also covers the interpolation transform with its bounding box.
        // Left at the identity, it would stretch the box to the origin and bring in false pairs.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }
    // Pair array and manifold array, by the bodies' slots.
    std::vector<int> Pairs() {
        // Two entries per pair, left unsorted because the order itself is under test.
        std::vector<int> out;
        btBroadphasePairArray& pa = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pa.size(); ++i) {
            out.push_back(static_cast<btCollisionObject*>(pa[i].m_pProxy0->m_clientObject)->getUserIndex());
            out.push_back(static_cast<btCollisionObject*>(pa[i].m_pProxy1->m_clientObject)->getUserIndex());
        }
        return out;
    }
    std::vector<int> Manifolds() {
        std::vector<int> out;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            out.push_back(m->getBody0()->getUserIndex());
            out.push_back(m->getBody1()->getUserIndex());
            // With the contact count included, equal bodies with different contacts also show up
            // as a difference.
            out.push_back(m->getNumContacts());
        }
        return out;
    }
    std::vector<int> Moving() {
        std::vector<int> out;
        for (int i = 0; i < world->getNonStaticRigidBodies().size(); ++i)
            out.push_back(world->getNonStaticRigidBodies()[i]->getUserIndex());
        return out;
    }
};

TEST(BulletIndexTest, ArraysMatchStockBulletThroughChurn) {
    World stock(false), indexed(true);
    World* worlds[] = {&stock, &indexed};
    // A fixed seed, so a failing round comes back the same on the next run.
    std::mt19937 rng(11);
    // Gives 0 to 7.99. Heights are scaled by 0.3 to stay below 2.4, which crowds the bodies enough
    // to overlap.
    auto coord = [&] { return float(rng() % 800) / 100.0f; };
    constexpr int kSlots = 120;
    // Index k means the same body in in[0], in[1] and slotOf, so all three must grow and shrink
    // together.
    std::vector<btRigidBody*> in[2];
    std::vector<int> slotOf;
    int nextSlot = 0;
    for (int round = 0; round < 400; ++round) {
        int op = int(rng() % 10);
        // An empty world always adds, since the other branches take a remainder by the list's size
        // and would divide by zero.
        if (op < 4 || in[0].empty()) {
            // Add: slots are reused (a freed slot's body goes away first).
            btVector3 p(coord(), coord() * 0.3f, coord());
            bool isStatic = rng() % 4 == 0;
            int slot = nextSlot++ % kSlots;
            bool used = false;
            for (int s : slotOf) used |= s == slot;
            // The slot is still taken, so nothing changes this round and the comparison is skipped
            // too. nextSlot has moved on, so the next add tries another slot.
            if (used) continue;
            for (int w = 0; w < 2; ++w) {
                btRigidBody* b = worlds[w]->Make(slot, p, isStatic);
                worlds[w]->world->addRigidBody(b);
                in[w].push_back(b);
            }
            slotOf.push_back(slot);
        } else if (op < 6) {
            // Remove one, anywhere in the lists.
            std::size_t k = rng() % in[0].size();
            for (int w = 0; w < 2; ++w) {
                worlds[w]->world->removeRigidBody(in[w][k]);
                in[w].erase(in[w].begin() + long(k));
            }
            slotOf.erase(slotOf.begin() + long(k));
        } else if (op < 8) {
            // Move one and let the broadphase find new pairs and drop old ones.
            std::size_t k = rng() % in[0].size();
            // Drawn once, outside the loop over the worlds; drawing inside it would give each
            // world a different position.
            btVector3 p(coord(), coord() * 0.3f, coord());
            for (int w = 0; w < 2; ++w) {
                in[w][k]->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
                // Set along with the world transform, or the bounding box would still reach back
                // to the old place.
                in[w][k]->setInterpolationWorldTransform(in[w][k]->getWorldTransform());
                worlds[w]->world->updateSingleAabb(in[w][k]);
            }
        } else if (op == 8) {
            // A reshaped body drops its pairs' algorithms (and their manifolds).
            std::size_t k = rng() % in[0].size();
            // The pairs stay in the array; the detection below gives them new algorithms.
            for (int w = 0; w < 2; ++w)
                worlds[w]->broadphase->getOverlappingPairCache()->cleanProxyFromPairs(
                    in[w][k]->getBroadphaseHandle(), &worlds[w]->dispatcher);
        } else {
            // Zero substeps makes Bullet take one step of exactly the time given, with no
            // interpolation.
            for (int w = 0; w < 2; ++w) worlds[w]->world->stepSimulation(0.02f, 0, 0.02f);
        }
        // Detection runs after every kind of change, so pairs and manifolds are up to date when
        // compared.
        for (int w = 0; w < 2; ++w) worlds[w]->world->performDiscreteCollisionDetection();
        // ASSERT stops at the first round that differs, as later rounds would only repeat the
        // damage.
        ASSERT_EQ(stock.Pairs(), indexed.Pairs()) << "round " << round;
        ASSERT_EQ(stock.Manifolds(), indexed.Manifolds()) << "round " << round;
        ASSERT_EQ(stock.Moving(), indexed.Moving()) << "round " << round;
    }
    // Guards against a run in which hardly anything overlaps and near-empty arrays match
    // trivially.
    EXPECT_GT(stock.broadphase->getOverlappingPairCache()->getNumOverlappingPairs(), 10);
}

TEST(BulletIndexTest, ProxyPairCountsFollowTheArray) {
    // Must be the indexed world, as `cache` is null in the stock one.
    World w(true);
    std::vector<btRigidBody*> bodies;
    // A row of overlapping spheres: the ends touch one, the others two.
    for (int i = 0; i < 6; ++i) {
        // Slots 3 and 6 become boxes. A box and a sphere side by side still overlap, 0.5 + 0.6
        // against a spacing of 1, while bodies two apart reach only 1.2 of the 2 between them.
        bodies.push_back(w.Make(i + 1, btVector3(float(i), 0, 0), false));
        w.world->addRigidBody(bodies.back());
    }
    w.world->performDiscreteCollisionDetection();
    auto count = [&](int i) { return w.cache->PairCountOf(bodies[std::size_t(i)]->getBroadphaseHandle()); };
    // The reference count: scans the whole pair array for the body's proxy on either side.
    auto brute = [&](int i) {
        int n = 0;
        btBroadphasePairArray& pa = w.cache->getOverlappingPairArray();
        const btBroadphaseProxy* p = bodies[std::size_t(i)]->getBroadphaseHandle();
        for (int k = 0; k < pa.size(); ++k) n += pa[k].m_pProxy0 == p || pa[k].m_pProxy1 == p;
        return n;
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(count(i), brute(i)) << i;
    EXPECT_EQ(count(0), 1);
    EXPECT_EQ(count(2), 2);
    w.world->removeRigidBody(bodies[2]);
    // Body 2 is left out because removal took away its broadphase handle.
    for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(count(i), brute(i)) << i;
    // Body 1 touched 0 and 2, so only its pair with 0 is left.
    EXPECT_EQ(count(1), 1);
}
}  // namespace
