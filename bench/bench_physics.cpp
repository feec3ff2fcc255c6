// One physics step with N capsule bodies each standing in a trigger sphere,
// the engine's PhysicsSystem next to the same scene in a bare Bullet world;
// the "ratio" counter is engine time / bare time (the engine's overhead:
// transform following, pushes, write-back, pair tracking, callbacks).
// The bare world is built the way the engine builds its own, so the ratio
// measures only the engine's work: each body's capsule sits in a compound
// shape, same mass, inertia, friction, damping, frozen rotation and
// sleeping thresholds (0.05), the triggers are the same static spheres
// without contact response, static objects start asleep and are not
// re-boxed every step, the same broadphase groups keep static geometry and
// triggers out of each other's pairs, and the same solver settings (Bullet's
// defaults) and one step of exactly kStep. It reads the trigger overlaps
// back like the engine does.
// Two states: "awake" wakes every body before each step in both worlds (the
// busy case: everything simulated), "asleep" lets everything fall asleep
// first (a level at rest: Bullet has little to do, but trigger stays are
// still reported for every pair).
// Both report the heap allocations of one steady engine step
// ("allocs_per_step": the engine's own, through operator new;
// "bullet_allocs_per_step": Bullet's, through its aligned allocator).
// Also 10,000 down-rays; 10,000 rays through a field of 1,000 coin triggers
// with a layer mask that leaves the coins out, against bare Bullet filtering
// the same objects by broadphase group; trigger stays delivered to a listener
// on every zone; and switching off N bodies that each stand in a trigger (a
// level unloading: every collider's pairs go, with their exits).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/CountingAllocator.h"

// Every heap allocation of the program is counted (the replacement
// operators of CountingAllocator.h), and Bullet's own through its hook, so a
// steady step can be shown to allocate nothing.
namespace {
std::atomic<long long> g_BulletAllocs{0};
void* BulletAlloc(size_t n) {
    g_BulletAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

namespace {
struct AllocCount {
    long long news = 0, bullet = 0;
    static AllocCount Now() {
        return {ProcessAllocations(), g_BulletAllocs.load(std::memory_order_relaxed)};
    }
    AllocCount operator-(const AllocCount& o) const { return {news - o.news, bullet - o.bullet}; }
};
// Bullet allocates through its own hook; counted from the first benchmark on.
[[maybe_unused]] const bool g_BulletCounted = [] {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    return true;
}();
constexpr float kStep = 0.02f;

Vec3 Spot(int i, int n) {
    int side = int(std::ceil(std::sqrt(double(n))));
    return Vec3((i % side) * 2.0f, 1.0f, (i / side) * 2.0f);
}
float GroundSize(int n) { return std::ceil(std::sqrt(double(n))) * 2.0f + 4.0f; }

std::unique_ptr<Engine> MakeEngine(int n, std::vector<Rigidbody*>* bodies = nullptr,
                                   std::vector<GameObject*>* zones = nullptr) {
    EngineConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "hh-bench-physics").string();
    std::filesystem::create_directories(cfg.dataDir);
    // Physics alone: the step is what is measured.
    cfg.systems.push_back(MakeSystemEntry<PhysicsSystem>("PhysicsSystem"));
    auto engine = std::make_unique<Engine>(cfg);
    float g = GroundSize(n);
    // Ground in tiles of sensible size (rays against one huge box are imprecise).
    for (float x = -2; x < g; x += 20)
        for (float z = -2; z < g; z += 20) {
            GameObject* tile = engine->CreateObject("Ground");
            tile->transform.SetPosition(Vec3(x + 10, -0.5f, z + 10));
            tile->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
        }
    for (int i = 0; i < n; ++i) {
        GameObject* zone = engine->CreateObject("Zone");
        zone->transform.SetPosition(Spot(i, n));
        auto* s = zone->AddComponent<SphereCollider>();
        s->SetRadius(0.8f);
        s->SetTrigger(true);
        if (zones) zones->push_back(zone);
        GameObject* go = engine->CreateObject("Body");
        go->transform.SetPosition(Spot(i, n));
        go->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        if (bodies) bodies->push_back(rb);
    }
    return engine;
}

// The engine's broadphase groups (PhysicsScene.cpp).
constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupDynamic = 1 << 7;
constexpr int kGroupKinematic = 1 << 8;
constexpr int kGroupTriggerStatic = 1 << 9;
constexpr int kGroupTriggerBody = 1 << 10;
constexpr int kGroupAll =
    kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTriggerStatic | kGroupTriggerBody;

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    void AddStatic(btCollisionShape* shape, const Vec3& p, bool trigger) {
        auto* o = new btCollisionObject();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        o->setInterpolationWorldTransform(o->getWorldTransform());
        o->setFriction(0.6f);
        o->setRestitution(0.0f);
        o->forceActivationState(ISLAND_SLEEPING);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        if (trigger)
            world.addCollisionObject(o, kGroupTriggerStatic,
                                     kGroupDynamic | kGroupKinematic | kGroupTriggerBody);
        else
            world.addCollisionObject(o, kGroupStatic, kGroupDynamic | kGroupTriggerBody);
        objects.emplace_back(o);
    }

    // An empty world (the caller adds what it needs).
    RawWorld() { world.setForceUpdateAllAabbs(false); }
    explicit RawWorld(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        float g = GroundSize(n);
        auto* box = new btBoxShape(btVector3(10, 0.5f, 10));
        shapes.emplace_back(box);
        for (float x = -2; x < g; x += 20)
            for (float z = -2; z < g; z += 20) AddStatic(box, Vec3(x + 10, -0.5f, z + 10), false);
        auto* sphere = new btSphereShape(0.8f);
        shapes.emplace_back(sphere);
        // Default angular drag 0.05, as the engine turns it into Bullet damping.
        float keep = 1.0f / (1.0f + 0.05f * kStep);
        float angularDamping = 1.0f - std::pow(keep, 1.0f / kStep);
        for (int i = 0; i < n; ++i) {
            Vec3 p = Spot(i, n);
            AddStatic(sphere, p, true);
            // One capsule shape and compound per body, as the engine builds them.
            auto* capsule = new btCapsuleShape(0.3f, 1.4f);
            auto* compound = new btCompoundShape();
            compound->addChildShape(btTransform::getIdentity(), capsule);
            shapes.emplace_back(capsule);
            shapes.emplace_back(compound);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound);
            auto* b = new btRigidBody(info);
            btTransform tr(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            b->setWorldTransform(tr);
            b->setInterpolationWorldTransform(tr);
            b->setSleepingThresholds(0.05f, 0.05f);
            b->setFriction(0.6f);
            b->setRestitution(0.0f);
            b->setDamping(0.0f, angularDamping);
            btVector3 inertia(1, 1, 1);
            compound->calculateLocalInertia(1, inertia);
            b->setMassProps(1, inertia);
            b->updateInertiaTensor();
            b->setLinearFactor(btVector3(1, 1, 1));
            b->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(b, kGroupDynamic, kGroupAll);
            b->setGravity(btVector3(0, -9.81f, 0));
            objects.emplace_back(b);
            bodies.push_back(b);
        }
    }
    ~RawWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void WakeAll() {
        for (btRigidBody* b : bodies) b->activate(true);
    }
    // Same read-back of trigger overlaps the engine does, so the comparison is fair.
    int Step() {
        world.stepSimulation(kStep, 0, kStep);
        int touching = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            touching += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return touching;
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    int n = int(state.range(0));
    bool awake = state.range(1) != 0;
    std::vector<Rigidbody*> bodies;
    auto engine = MakeEngine(n, &bodies);
    PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
    RawWorld raw(n);
    // Settle; long enough (over Bullet's 2 s) for resting bodies to fall asleep.
    int settle = awake ? 50 : 150;
    for (int i = 0; i < settle; ++i) {
        physics->FixedStep(kStep);
        raw.Step();
    }

    double engineSeconds = 0, rawSeconds = 0;
    AllocCount allocs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        AllocCount a0 = AllocCount::Now();
        if (awake)
            for (Rigidbody* rb : bodies) rb->WakeUp();
        physics->FixedStep(kStep);
        AllocCount a1 = AllocCount::Now();
        auto t1 = Clock::now();
        allocs.news += (a1 - a0).news;
        allocs.bullet += (a1 - a0).bullet;
        if (awake) raw.WakeAll();
        benchmark::DoNotOptimize(raw.Step());
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double iters = double(state.iterations());
    int sleeping = 0;
    for (Rigidbody* rb : bodies) sleeping += rb->IsSleeping();
    state.counters["engine_ms"] = engineSeconds / iters * 1e3;
    state.counters["bullet_ms"] = rawSeconds / iters * 1e3;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.counters["asleep"] = double(sleeping) / double(n);
    state.counters["allocs_per_step"] = double(allocs.news) / iters;
    state.counters["bullet_allocs_per_step"] = double(allocs.bullet) / iters;
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"n", "awake"})
    ->ArgsProduct({{10, 100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_DownRays(benchmark::State& state) {
    auto engine = MakeEngine(1000);
    PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
    for (int i = 0; i < 50; ++i) physics->FixedStep(kStep);
    float g = GroundSize(1000);
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (int i = 0; i < 10000; ++i) {
            Vec3 o((i % 100) * g / 100.0f, 5.0f, (i / 100) * g / 100.0f);
            hits += Physics::Raycast(o, Vec3(0, -1, 0), hit, 10.0f);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays_per_s"] =
        benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DownRays)->Unit(benchmark::kMillisecond);

// A field of coins: 1,000 trigger spheres on their own layer, a metre above
// ground tiles; 10,000 down-rays pass through them with a mask that leaves
// the coin layer out, so each ray must hit the ground under its coin. Bare
// Bullet gets the same objects and filters the coins by broadphase group.
constexpr int kCoinLayer = 9;
constexpr int kCoins = 1000;
constexpr int kCoinRays = 10000;
Vec3 CoinSpot(int i) { return Vec3((i % 32) * 1.5f, 1.0f, (i / 32) * 1.5f); }
Vec3 CoinRayOrigin(int i) {
    // Ten rays per coin, all within its radius.
    Vec3 c = CoinSpot(i % kCoins);
    float a = float(i / kCoins) * 0.6283f;
    return Vec3(c.x + 0.3f * std::cos(a), 5.0f, c.z + 0.3f * std::sin(a));
}

void BM_RaysPastCoins(benchmark::State& state) {
    EngineConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "hh-bench-physics").string();
    std::filesystem::create_directories(cfg.dataDir);
    cfg.systems.push_back(MakeSystemEntry<PhysicsSystem>("PhysicsSystem"));
    auto engine = std::make_unique<Engine>(cfg);
    for (float x = -10; x < 60; x += 20)
        for (float z = -10; z < 60; z += 20) {
            GameObject* tile = engine->CreateObject("Ground");
            tile->transform.SetPosition(Vec3(x + 10, -0.5f, z + 10));
            tile->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 20));
        }
    for (int i = 0; i < kCoins; ++i) {
        GameObject* coin = engine->CreateObject("Coin");
        coin->layer = kCoinLayer;
        coin->transform.SetPosition(CoinSpot(i));
        auto* s = coin->AddComponent<SphereCollider>();
        s->SetRadius(0.5f);
        s->SetTrigger(true);
    }
    PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
    physics->FixedStep(kStep);
    LayerMask mask(~LayerMask::Layer(kCoinLayer).value);

    RawWorld raw;
    btBoxShape box(btVector3(10, 0.5f, 10));
    btSphereShape sphere(0.5f);
    for (float x = -10; x < 60; x += 20)
        for (float z = -10; z < 60; z += 20) raw.AddStatic(&box, Vec3(x + 10, -0.5f, z + 10), false);
    for (int i = 0; i < kCoins; ++i) raw.AddStatic(&sphere, CoinSpot(i), true);

    double engineSeconds = 0, rawSeconds = 0;
    long long engineHits = 0, rawHits = 0;
    AllocCount allocs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        AllocCount a0 = AllocCount::Now();
        RaycastHit hit;
        for (int i = 0; i < kCoinRays; ++i)
            engineHits +=
                Physics::Raycast(CoinRayOrigin(i), Vec3(0, -1, 0), hit, 10.0f, mask) && hit.point.y < 0.01f;
        AllocCount a1 = AllocCount::Now();
        auto t1 = Clock::now();
        for (int i = 0; i < kCoinRays; ++i) {
            Vec3 o = CoinRayOrigin(i);
            btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 10.0f, o.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
            cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kGroupTriggerStatic;
            raw.world.rayTest(from, to, cb);
            rawHits += cb.hasHit();
        }
        auto t2 = Clock::now();
        allocs.news += (a1 - a0).news;
        allocs.bullet += (a1 - a0).bullet;
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double rays = double(kCoinRays) * double(state.iterations());
    if (engineHits != rawHits) state.SkipWithError("the engine and bare Bullet disagree on the hits");
    state.counters["ground_hits"] = double(engineHits) / rays;
    state.counters["engine_us_per_ray"] = engineSeconds / rays * 1e6;
    state.counters["bullet_us_per_ray"] = rawSeconds / rays * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.counters["allocs_per_ray"] = double(allocs.news) / rays;
    state.counters["bullet_allocs_per_ray"] = double(allocs.bullet) / rays;
}
BENCHMARK(BM_RaysPastCoins)->Unit(benchmark::kMillisecond);

// Counts the trigger stays its object hears.
struct StayCounter : Component {
    long long stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
};

// Every zone has a listener: a resting level where each body's trigger stay
// is delivered every step. Time and allocations of one steady step.
void BM_TriggerStayDelivery(benchmark::State& state) {
    int n = int(state.range(0));
    std::vector<GameObject*> zones;
    auto engine = MakeEngine(n, nullptr, &zones);
    std::vector<StayCounter*> counters;
    for (GameObject* zone : zones) counters.push_back(zone->AddComponent<StayCounter>());
    PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
    for (int i = 0; i < 150; ++i) physics->FixedStep(kStep);
    long long before = 0;
    for (StayCounter* c : counters) before += c->stays;
    AllocCount allocs;
    for (auto _ : state) {
        AllocCount a0 = AllocCount::Now();
        physics->FixedStep(kStep);
        AllocCount a1 = AllocCount::Now();
        allocs.news += (a1 - a0).news;
        allocs.bullet += (a1 - a0).bullet;
    }
    long long after = 0;
    for (StayCounter* c : counters) after += c->stays;
    double iters = double(state.iterations());
    state.counters["stays_per_step"] = double(after - before) / iters;
    state.counters["allocs_per_step"] = double(allocs.news) / iters;
    state.counters["bullet_allocs_per_step"] = double(allocs.bullet) / iters;
}
BENCHMARK(BM_TriggerStayDelivery)->Arg(1000)->Unit(benchmark::kMillisecond);

// Switching N bodies that stand in triggers off (their exits go out) and
// taking them out of the Bullet world, then putting them back; bare Bullet
// removes and adds the same bodies. The cost per body must not grow with N
// (Bullet's own tree insertions do grow with the tree).
void BM_TeardownInTriggers(benchmark::State& state) {
    int n = int(state.range(0));
    double seconds = 0, rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Rigidbody*> bodies;
        auto engine = MakeEngine(n, &bodies);
        PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
        RawWorld raw(n);
        // Two steps: every body is tracked in its trigger.
        for (int i = 0; i < 2; ++i) {
            physics->FixedStep(kStep);
            raw.Step();
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (Rigidbody* rb : bodies) rb->gameObject()->SetActive(false);
        physics->SyncTransforms();  // the removals reach Bullet
        auto t1 = Clock::now();
        for (btRigidBody* b : raw.bodies) raw.world.removeRigidBody(b);
        auto t2 = Clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        for (btRigidBody* b : raw.bodies) raw.world.addRigidBody(b, kGroupDynamic, kGroupAll);
        engine.reset();
        state.ResumeTiming();
    }
    double bodies = double(n) * double(state.iterations());
    state.counters["us_per_body"] = seconds / bodies * 1e6;
    state.counters["bullet_us_per_body"] = rawSeconds / bodies * 1e6;
}
// Building the scene each time takes far longer than the timed part, so a
// fixed count keeps the run short.
BENCHMARK(BM_TeardownInTriggers)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AddInTriggers(benchmark::State& state) {
    int n = int(state.range(0));
    double seconds = 0, rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Rigidbody*> bodies;
        auto engine = MakeEngine(n, &bodies);
        PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
        RawWorld raw(n);
        for (int i = 0; i < 2; ++i) {
            physics->FixedStep(kStep);
            raw.Step();
        }
        for (Rigidbody* rb : bodies) rb->gameObject()->SetActive(false);
        physics->SyncTransforms();
        for (btRigidBody* b : raw.bodies) raw.world.removeRigidBody(b);
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (Rigidbody* rb : bodies) rb->gameObject()->SetActive(true);
        physics->SyncTransforms();
        auto t1 = Clock::now();
        for (btRigidBody* b : raw.bodies) raw.world.addRigidBody(b, kGroupDynamic, kGroupAll);
        auto t2 = Clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    double bodies = double(n) * double(state.iterations());
    state.counters["us_per_body"] = seconds / bodies * 1e6;
    state.counters["bullet_us_per_body"] = rawSeconds / bodies * 1e6;
}
BENCHMARK(BM_AddInTriggers)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
