// Cost of drawing a level's worth of things: 1,000 coins and 50 characters
// (capsule body, cone hat, sphere nose), through OpenGL when a display (or
// Mesa's offscreen driver) is there, else through the headless backend.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "engine/platform/Screen.h"

namespace {
void AddMesh(Engine& e, const char* mesh, Vec3 pos, Vec3 size, Color color, Transform* parent = nullptr) {
    GameObject* go = e.CreateObject(mesh, parent);
    go->transform.SetLocalPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->size = size;
    r->material.color = color;
}

void BM_DrawCoinsAndCharacters(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    StandardConfig config;
    config.headless = state.range(0) == 0;
    config.width = 1280;
    config.height = 720;
    config.vsync = false;
    Screen::SetTargetFrameRate(0);
    {
        EngineConfig ec;
        ec.dataDir = "/tmp/hh-bench-render";
        ec.systems = StandardSystems(config);
        Engine engine(ec);
        RenderSystem* rs = engine.GetSystem<RenderSystem>();
        if (!config.headless && !rs->HasWindow()) {
            state.SkipWithError("no display for OpenGL");
            return;
        }
        GameObject* cam = engine.CreateObject("Camera");
        cam->transform.SetPosition(Vec3(0, 18, -30));
        cam->transform.SetRotation(math::Euler(30, 0, 0));
        cam->AddComponent<Camera>();
        GameObject* sun = engine.CreateObject("Sun");
        sun->transform.SetRotation(math::Euler(50, 30, 0));
        sun->AddComponent<Light>();
        AddMesh(engine, "Plane", Vec3(0), Vec3(80, 1, 80), Color(0.4f, 0.8f, 0.3f, 1));
        for (int i = 0; i < 1000; ++i)
            AddMesh(engine, "Coin", Vec3((i % 40) - 20.0f, 1.0f, (i / 40) * 1.5f - 10.0f), Vec3(0.6f),
                    Color(1, 0.85f, 0.1f, 1));
        for (int i = 0; i < 50; ++i) {
            GameObject* c = engine.CreateObject("Character");
            c->transform.SetPosition(Vec3((i % 10) * 3.0f - 15.0f, 1.0f, (i / 10) * 3.0f - 20.0f));
            AddMesh(engine, "Capsule", Vec3(0), Vec3(1), Color(0.2f, 0.5f, 1, 1), &c->transform);
            AddMesh(engine, "Cone", Vec3(0, 1.15f, 0), Vec3(0.9f, 0.6f, 0.9f), Color(1, 0.8f, 0.1f, 1),
                    &c->transform);
            AddMesh(engine, "Sphere", Vec3(0, 0.45f, 0.45f), Vec3(0.25f), Color(1, 0.6f, 0.5f, 1),
                    &c->transform);
        }
        engine.Tick(1.0f / 60.0f);
        for (auto _ : state) engine.Tick(1.0f / 60.0f);
        state.counters["draw_calls_per_frame"] = rs->Stats().drawCalls;
        state.counters["mesh_batches"] = rs->Stats().meshBatches;
        state.counters["instances"] = rs->Stats().instances;
    }
}
// 0: headless (gathering and batching only), 1: OpenGL.
BENCHMARK(BM_DrawCoinsAndCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
