// Whole frames of play, as the game runs them (every system, headless): the
// Sandbox with the player running, a stress scene of 300 coins (the real
// coin template, driven by one CoinManager), 30 patrolling raccoons, 10
// moving platforms and the level HUD, and Level1 played by the autopilot
// from start to finish. Reports the frame's CPU time and the heap
// allocations of a steady frame (goal: 0); for Level1 also what a phone has
// to draw: draw calls, and triangles in the whole level and in the camera's
// view (the largest seen along the route).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "support/CountingAllocator.h"
#include "game/tools/Autopilot.h"

namespace {
Json Stress() {
    Json objects = Json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 18, -30}},
                       {"rotation", {30, 0, 0}},
                       {"components", {{{"type", "Camera"}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
    objects.push_back({{"name", "Ground"},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}},
                         {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"size", {60, 1, 60}}}}}});
    // The coins spin in a field the player runs round; those it passes fly
    // to it and are picked up as in play, the rest keep spinning.
    objects.push_back({{"name", "CoinManager"}, {"components", {{{"type", "CoinManager"}}}}});
    for (int i = 0; i < 300; ++i)
        objects.push_back({{"template", "Coin"},
                           {"name", "Coin" + std::to_string(i)},
                           {"position", {(i % 20) * 2.0 - 20, 1.5, (i / 20) * 2.0 - 15}},
                           {"rotation", {0, (i * 37) % 360, 0}}});
    // Raccoons patrolling 4 x 4 squares, chasing and swiping at the player
    // when it runs by. Neither side can die (swipes neither hurt nor push,
    // bounces leave plenty of hit points), so the chases go on. A raccoon
    // the player bumps into or bounces on still moves it off its circle,
    // now and then into a coin it had not taken: those frames allocate (the
    // destroy lists), the others do not.
    for (int i = 0; i < 30; ++i)
        objects.push_back(
            {{"template", "PatrolEnemy"},
             {"name", "Raccoon" + std::to_string(i)},
             {"position", {(i % 6) * 6.0 - 15, 0, (i / 6) * 6.0 - 12}},
             {"overrides",
              {{"Raccoon",
                {{"components",
                  {{{"type", "DealDamage"}, {"m_Damage", 0}, {"m_PushHeight", 0}, {"m_PushForce", 0}},
                   {{"type", "EnemyHealth"}, {"m_CurrentHealth", 1000000}}}}}}}}});
    for (int i = 0; i < 10; ++i)
        objects.push_back(
            {{"name", "Platform" + std::to_string(i)},
             {"position", {i * 5.0 - 25, 3, 20}},
             {"components",
              {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
               {{"type", "BoxCollider"}, {"size", {3, 0.4, 3}}},
               {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"size", {3, 0.4, 3}}},
               {{"type", "PlatformMover"}, {"travel", {0, 0, 6}}, {"speed", 2}, {"pause", 0.5}}}}});
    objects.push_back({{"template", "LevelHud"}});
    objects.push_back({{"template", "Player"}, {"position", {0, 1.2, -20}}});
    return Json{{"objects", objects}};
}

void RunFrames(benchmark::State& state, const std::string& scene) {
    EngineConfig config;
    config.dataDir = "/tmp/hh-bench-frame";
    config.systems = StandardSystems();
    Engine engine(config);
    if (scene == "Stress") engine.RegisterScene("Stress", Stress());
    if (!engine.LoadSceneNow(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // The player runs in a circle: the stick held, a turn every second.
    auto steer = [&](long long frame) {
        float a = static_cast<float>(frame) / 60.0f;
        Input::SetDeviceAxis("Horizontal", std::sin(a));
        Input::SetDeviceAxis("Vertical", std::cos(a));
    };
    long long frame = 0;
    for (int i = 0; i < 240; ++i) {  // warm up: everything started, pools and buffers grown
        steer(++frame);
        engine.Tick(1.0f / 60.0f);
    }
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        steer(++frame);
        long long before = ProcessAllocations();
        engine.Tick(1.0f / 60.0f);
        allocs += ProcessAllocations() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
}
}  // namespace

// Triangles of the level's meshes: all of them, and those whose boxes the
// camera's view reaches (what the renderer's culling keeps, near enough).
struct TriangleCount {
    long long all = 0, inView = 0;
};
TriangleCount CountTriangles() {
    struct Shape {
        long long triangles;
        Bounds local;
    };
    static std::map<std::string, Shape> shapes;
    auto shape = [](const std::string& name) -> const Shape& {
        auto it = shapes.find(name);
        if (it != shapes.end()) return it->second;
        Shape s{0, {}};
        if (auto mesh = ProceduralMesh::ByName(name)) {
            Vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : mesh->vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            s = {static_cast<long long>(mesh->TriangleCount()), {(lo + hi) * 0.5f, (hi - lo) * 0.5f}};
        }
        return shapes.emplace(name, s).first->second;
    };
    TriangleCount count;
    Camera* camera = Camera::Main();
    if (!camera) return count;
    CameraView view = camera->View();
    Frustum frustum(view.Projection(Screen::Aspect()) * view.View());
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const Shape& s = shape(r->mesh);
        count.all += s.triangles;
        Bounds box{s.local.center * r->size, s.local.extents * r->size};
        if (frustum.Intersects(box.Transformed(r->transform().LocalToWorld()))) count.inView += s.triangles;
    }
    return count;
}

// Level1 from its start, the autopilot at the controls: every part of the
// level goes by (coins, platforms, the climb to the finish), then the hero
// stands at the finish.
static void BM_Level1Frame(benchmark::State& state) {
    EngineConfig config;
    config.dataDir = "/tmp/hh-bench-frame";
    config.systems = StandardSystems();
    Engine engine(config);
    if (!engine.LoadSceneNow("Level1")) {
        state.SkipWithError("the scene did not load");
        return;
    }
    Autopilot pilot;
    engine.GetSystem<InputSystem>()->AddPoller([&pilot] { pilot.Poll(); });
    for (int i = 0; i < 240; ++i) engine.Tick(1.0f / 60.0f);
    long long allocs = 0, frames = 0, drawCalls = 0, mostInView = 0, all = 0;
    for (auto _ : state) {
        long long before = ProcessAllocations();
        engine.Tick(1.0f / 60.0f);
        allocs += ProcessAllocations() - before;
        ++frames;
        if (auto* renderer = engine.GetSystem<RenderSystem>()) drawCalls += renderer->Stats().drawCalls;
        if (frames % 120 == 1) {
            state.PauseTiming();
            TriangleCount t = CountTriangles();
            all = t.all;
            mostInView = std::max(mostInView, t.inView);
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0.0;
    state.counters["draw_calls"] = frames ? static_cast<double>(drawCalls) / frames : 0.0;
    state.counters["triangles_level"] = static_cast<double>(all);
    state.counters["triangles_in_view_max"] = static_cast<double>(mostInView);
    state.counters["route_points_reached"] = pilot.Report().reached;
}
BENCHMARK(BM_Level1Frame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

static void BM_SandboxFrame(benchmark::State& state) { RunFrames(state, "Sandbox"); }
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);
static void BM_StressFrame(benchmark::State& state) { RunFrames(state, "Stress"); }
BENCHMARK(BM_StressFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
