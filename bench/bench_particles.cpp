// Cost of particles: 50 systems keeping 2,000 particles alive (each one
// born and dying about once a second), as the effects of a busy level.
//   BM_ParticleSimulation  advancing every system by one frame
//   BM_ParticleGather      the same, then handing every particle to a draw
//                          list grouped and sorted for drawing
//   BM_ParticleFrame       whole engine frames with a camera: headless
//                          (0), or through OpenGL when a display or Mesa's
//                          offscreen driver is there (1); the second number
//                          is the live particles, to show the draw calls stay
//                          flat as the count grows
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"

namespace {
// A fixed step, so that each run simulates the same span per iteration however long the real frame
// takes.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kSystems = 50;

// `live` particles kept alive across the systems, in the game's effect styles.
void AddSystems(Engine& engine, int live) {
    // With a lifetime of 1 second and looping emission, a system's rate per second is also about
    // its number of live particles: 2000 over 50 systems gives 40 each, 500 gives 10. Changing
    // startLifetime below without scaling this rate would break that match.
    const float each = static_cast<float>(live) / kSystems;
    for (int i = 0; i < kSystems; ++i) {
        // The remainders mix the styles: odd systems pair gravity -0.3 with world space and even
        // ones 0.5 with local space, while shape, blend and sprite repeat every 3, 5 and 7
        // systems. All four pairs of blend and sprite occur, system 0 for instance being additive
        // with the star.
        Json ps = {{"type", "ParticleSystem"},
                   {"loop", true},
                   {"duration", 1},
                   {"rateOverTime", each},
                   {"startLifetime", 1},
                   {"startSpeed", {1, 3}},
                   {"startSize", {0.3, 0.5}},
                   {"startColor", {{1, 0.6, 0.8, 1}, {0.5, 0.8, 1, 1}}},
                   {"gravityModifier", i % 2 ? -0.3 : 0.5},
                   {"drag", 2},
                   {"shape", i % 3 == 0 ? "Circle" : (i % 3 == 1 ? "Sphere" : "Cone")},
                   {"radius", 0.4},
                   {"simulationSpace", i % 2 ? "World" : "Local"},
                   {"colorOverLifetime", {{0, {1, 1, 1, 1}}, {0.6, {1, 1, 1, 0.8}}, {1, {1, 1, 1, 0}}}},
                   {"sizeOverLifetime", {{0, 1}, {1, 0.4}}},
                   {"blend", i % 5 == 0 ? "Additive" : "Alpha"},
                   {"sprite", i % 7 == 0 ? ParticleSystem::kStarSprite : ParticleSystem::kSoftSprite}};
        // A grid of 10 columns and 5 rows, 2 units apart and centred on the origin: system 0
        // stands at x -9, z -4 and system 49 at x 9, z 4. The row relies on the integer division
        // of i by 10.
        Json desc = {{"name", "Effect"},
                     {"position", {(i % 10) * 2.0f - 9.0f, 0.5f, (i / 10) * 2.0f - 4.0f}},
                     {"components", Json::array({ps})}};
        engine.InstantiateJson(desc, "bench");
    }
}

EngineConfig Config(bool headless) {
    StandardConfig config;
    config.headless = headless;
    config.width = 1280;
    config.height = 720;
    // Waiting for the display's refresh would otherwise be counted in the frame time.
    config.vsync = false;
    EngineConfig ec;
    ec.dataDir = "/tmp/hh-bench-particles";
    ec.systems = StandardSystems(config);
    return ec;
}

void BM_ParticleSimulation(benchmark::State& state) {
    Engine engine(Config(true));
    AddSystems(engine, 2000);
    ParticleWorld* world = ParticleWorld::Get();
    // 120 steps are 2 seconds, twice the particle lifetime, so births and deaths balance before
    // timing starts.
    for (int f = 0; f < 120; ++f) world->Simulate(kDt);  // to the steady state
    for (auto _ : state) world->Simulate(kDt);
    state.counters["particles"] = static_cast<double>(world->ParticleCount());
    state.counters["systems"] = static_cast<double>(world->SystemCount());
}
BENCHMARK(BM_ParticleSimulation)->Unit(benchmark::kMicrosecond);

void BM_ParticleGather(benchmark::State& state) {
    Engine engine(Config(true));
    AddSystems(engine, 2000);
    ParticleWorld* world = ParticleWorld::Get();
    ParticleDrawList list;
    CameraView camera;
    camera.position = Vec3(0, 8, -16);
    camera.rotation = math::Euler(25, 0, 0);
    for (int f = 0; f < 120; ++f) world->Simulate(kDt);
    for (auto _ : state) {
        // Simulating stays inside the timed loop so that the particles keep moving between sorts;
        // subtract the time of BM_ParticleSimulation to get the cost of gathering and sorting
        // alone.
        world->Simulate(kDt);
        list.Clear();
        world->DrawParticles(list, camera);
        // Turning the forward axis by the camera's rotation gives the view direction the sort
        // needs besides the position.
        list.Sort(camera.position, camera.rotation * kForward);
        benchmark::DoNotOptimize(list.InstanceCount());
    }
    state.counters["particles"] = static_cast<double>(list.InstanceCount());
    state.counters["groups"] = static_cast<double>(list.BatchCount());
}
BENCHMARK(BM_ParticleGather)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame(benchmark::State& state) {
    // Has to come before the engine is built, since its systems open the window. An existing
    // display or driver choice is left alone; the variable, once set, stays for the later runs of
    // this process.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const bool headless = state.range(0) == 0;
    Screen::SetTargetFrameRate(0);
    Engine engine(Config(headless));
    RenderSystem* rs = engine.GetSystem<RenderSystem>();
    // Only the OpenGL runs need a window; without one they end here as skipped, and the headless
    // runs still report.
    if (!headless && !rs->HasWindow()) {
        state.SkipWithError("no display for OpenGL");
        return;
    }
    GameObject* cam = engine.CreateObject("Camera");
    cam->transform.SetPosition(Vec3(0, 8, -16));
    cam->transform.SetRotation(math::Euler(25, 0, 0));
    cam->AddComponent<Camera>();
    GameObject* sun = engine.CreateObject("Sun");
    sun->transform.SetRotation(math::Euler(50, 30, 0));
    sun->AddComponent<Light>();
    GameObject* ground = engine.CreateObject("Ground");
    ground->transform.SetLocalScale(Vec3(40, 1, 40));
    auto* mesh = ground->AddComponent<MeshRenderer>();
    mesh->mesh = "Plane";
    mesh->material.color = Color(0.45f, 0.78f, 0.35f, 1);
    AddSystems(engine, static_cast<int>(state.range(1)));
    // Whole ticks this time, so the 2 seconds of warm-up also take the start of the new objects
    // out of the timing.
    for (int f = 0; f < 120; ++f) engine.Tick(kDt);
    for (auto _ : state) engine.Tick(kDt);
    // Read once after the loop, so the counters show the renderer's latest figures and not an
    // average over the run.
    const RenderStats& stats = rs->Stats();
    state.counters["particles"] = stats.particles;
    state.counters["particle_draw_calls"] = stats.particleDrawCalls;
    state.counters["draw_calls"] = stats.drawCalls;
}
// Six runs: the first argument picks headless (0) or OpenGL (1), the second the live particles,
// for example 8000, which is 160 per system.
BENCHMARK(BM_ParticleFrame)
    ->ArgsProduct({{0, 1}, {500, 2000, 8000}})
    ->ArgNames({"gl", "live"})
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
