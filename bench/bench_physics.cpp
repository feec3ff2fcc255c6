// One physics step with N capsule bodies each standing in a trigger sphere,
// the engine's PhysicsSystem next to the same scene in a bare Bullet world;
// the "ratio" counter is engine time / bare time (the engine's overhead:
// transform following, pushes, write-back, pair tracking, callbacks).
// Also 10,000 down-rays.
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

std::unique_ptr<Engine> MakeEngine(int n) {
    EngineConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "hh-bench-physics").string();
    std::filesystem::create_directories(cfg.dataDir);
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
    }
    return engine;
}

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit RawWorld(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        float g = GroundSize(n);
        auto* box = new btBoxShape(btVector3(10, 0.5f, 10));
        shapes.emplace_back(box);
        for (float x = -2; x < g; x += 20)
            for (float z = -2; z < g; z += 20) {
                auto* o = new btCollisionObject();
                o->setCollisionShape(box);
                o->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(x + 10, -0.5f, z + 10)));
                world.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                objects.emplace_back(o);
            }
        auto* sphere = new btSphereShape(0.8f);
        auto* capsule = new btCapsuleShape(0.3f, 1.4f);
        shapes.emplace_back(sphere);
        shapes.emplace_back(capsule);
        for (int i = 0; i < n; ++i) {
            Vec3 p = Spot(i, n);
            auto* t = new btCollisionObject();
            t->setCollisionShape(sphere);
            t->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
            t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(t, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.emplace_back(t);
            btVector3 inertia(0, 0, 0);
            capsule->calculateLocalInertia(1, inertia);
            auto* b = new btRigidBody(1, nullptr, capsule, inertia);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setAngularFactor(btVector3(0, 0, 0));
            world.addRigidBody(b);
            objects.emplace_back(b);
        }
    }
    ~RawWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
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
    auto engine = MakeEngine(n);
    PhysicsSystem* physics = engine->GetSystem<PhysicsSystem>();
    for (int i = 0; i < 50; ++i) physics->FixedStep(kStep);  // settle
    RawWorld raw(n);
    for (int i = 0; i < 50; ++i) raw.Step();

    double engineSeconds = 0, rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        physics->FixedStep(kStep);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(raw.Step());
        auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double iters = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / iters * 1e3;
    state.counters["bullet_ms"] = rawSeconds / iters * 1e3;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
}
BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
}  // namespace

BENCHMARK_MAIN();
