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
// Also 10,000 down-rays, and switching off N bodies that each stand in a
// trigger (a level unloading: every collider's pairs go, with their exits).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
constexpr float kStep = 0.02f;

Vec3 Spot(int i, int n) {
    int side = int(std::ceil(std::sqrt(double(n))));
    return Vec3((i % side) * 2.0f, 1.0f, (i / side) * 2.0f);
}
float GroundSize(int n) { return std::ceil(std::sqrt(double(n))) * 2.0f + 4.0f; }

std::unique_ptr<Engine> MakeEngine(int n, std::vector<Rigidbody*>* bodies = nullptr) {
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
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (awake)
            for (Rigidbody* rb : bodies) rb->WakeUp();
        physics->FixedStep(kStep);
        auto t1 = Clock::now();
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

void BM_TeardownInTriggers(benchmark::State& state) {
    int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Rigidbody*> bodies;
        auto engine = MakeEngine(n, &bodies);
        PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
        // Two steps: every body is tracked in its trigger.
        for (int i = 0; i < 2; ++i) physics->FixedStep(kStep);
        state.ResumeTiming();
        for (Rigidbody* rb : bodies) rb->gameObject()->SetActive(false);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
// Building the scene each time takes far longer than the timed part, so a
// fixed count keeps the run short.
BENCHMARK(BM_TeardownInTriggers)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
