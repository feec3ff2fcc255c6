// Whole frames of play, as the game runs them (every system, headless): the
// Sandbox with the player running, and a stress scene of 300 coins (the
// real coin template, driven by one CoinManager), 30 patrolling raccoons,
// 10 moving platforms and the level HUD. Reports the frame's CPU time and
// the heap allocations of a steady frame (goal: 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/runtime/StandardSystems.h"
#include "support/CountingAllocator.h"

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

static void BM_SandboxFrame(benchmark::State& state) { RunFrames(state, "Sandbox"); }
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);
static void BM_StressFrame(benchmark::State& state) { RunFrames(state, "Stress"); }
BENCHMARK(BM_StressFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
