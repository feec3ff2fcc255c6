// Cost of drawing: fields of coins, each with its own tint (100, 1,000 and
// 10,000), still, spinning, or all behind the camera; a level's worth of
// coins and characters; and how many allocations a steady frame makes.
// Through OpenGL when a display (or Mesa's offscreen driver) is there, else
// through the headless backend. Draw calls must not grow with the coin count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "support/CountingAllocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Only the main thread's allocations are the frame's (audio and services
// run threads of their own).
namespace {
constexpr float kDt = 1.0f / 60.0f;

MeshRenderer* AddMesh(Engine& e, const char* mesh, Vec3 pos, Vec3 size, Color color,
                      Transform* parent = nullptr) {
    GameObject* go = e.CreateObject(mesh, parent);
    go->transform.SetLocalPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->size = size;
    r->material.color = color;
    return r;
}

// An engine with a camera and a sun, headless or drawing through OpenGL.
class BenchWorld {
public:
    BenchWorld(benchmark::State& state, bool gl) {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        StandardConfig config;
        config.headless = !gl;
        config.width = 1280;
        config.height = 720;
        config.vsync = false;
        Screen::SetTargetFrameRate(0);
        EngineConfig ec;
        ec.dataDir = "/tmp/hh-bench-render";
        ec.systems = StandardSystems(config);
        m_Engine = std::make_unique<Engine>(ec);
        m_Render = m_Engine->GetSystem<RenderSystem>();
        if (gl && !m_Render->HasWindow()) {
            state.SkipWithError("no display for OpenGL");
            m_Ok = false;
            return;
        }
        m_Camera = m_Engine->CreateObject("Camera");
        m_Camera->transform.SetPosition(Vec3(0, 18, -30));
        m_Camera->transform.SetRotation(math::Euler(30, 0, 0));
        m_Camera->AddComponent<Camera>();
        GameObject* sun = m_Engine->CreateObject("Sun");
        sun->transform.SetRotation(math::Euler(50, 30, 0));
        sun->AddComponent<Light>();
    }
    bool Ok() const { return m_Ok; }
    Engine& engine() { return *m_Engine; }
    RenderSystem& render() { return *m_Render; }
    Transform& camera() { return m_Camera->transform; }

    // n coins on a 40 m square in front of the camera, closer together as
    // there are more; each has its own tint, as coins that fade or flash do.
    std::vector<Transform*> AddCoins(int n) {
        std::vector<Transform*> coins;
        int side = 1;
        while (side * side < n) ++side;
        float spacing = 40.0f / side;
        float size = std::min(0.6f, spacing * 0.8f);
        for (int i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / n;
            Color tint(1.0f, 0.7f + 0.3f * t, 0.1f + 0.2f * (1.0f - t), 1.0f);
            Vec3 pos((i % side) * spacing - 20.0f, 1.0f, (i / side) * spacing - 12.0f);
            coins.push_back(&AddMesh(*m_Engine, "Coin", pos, Vec3(size), tint)->transform());
        }
        return coins;
    }

    void Report(benchmark::State& state) {
        const RenderStats& s = m_Render->Stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["mesh_batches"] = s.meshBatches;
        state.counters["instances"] = s.instances;
        state.counters["shadow_instances"] = s.shadowInstances;
        state.counters["culled"] = s.culled;
    }

private:
    std::unique_ptr<Engine> m_Engine;
    RenderSystem* m_Render = nullptr;
    GameObject* m_Camera = nullptr;
    bool m_Ok = true;
};

void Spin(const std::vector<Transform*>& coins, float angle) {
    Quat q = math::Euler(0, angle, 0);
    for (Transform* t : coins) t->SetLocalRotation(q);
}

enum class Motion { Still, Spinning, Panning, BehindCamera };

// Args: backend (0 headless, 1 OpenGL), coin count.
void DrawCoins(benchmark::State& state, Motion motion) {
    BenchWorld world(state, state.range(0) == 1);
    if (!world.Ok()) return;
    auto coins = world.AddCoins(static_cast<int>(state.range(1)));
    AddMesh(world.engine(), "Plane", Vec3(0), Vec3(80, 1, 80), Color(0.4f, 0.8f, 0.3f, 1));
    if (motion == Motion::BehindCamera) {
        // Turned round and far off: ground and coins are behind the view and
        // outside the sun's.
        world.camera().SetPosition(Vec3(0, 18, -90));
        world.camera().SetRotation(math::Euler(-20, 180, 0));
    }
    world.engine().Tick(kDt);
    float angle = 0.0f;
    for (auto _ : state) {
        if (motion == Motion::Spinning) Spin(coins, angle += 3.0f);
        // A camera following the player never stands still.
        if (motion == Motion::Panning)
            world.camera().SetPosition(Vec3(std::sin(angle += 0.05f) * 3.0f, 18, -30));
        world.engine().Tick(kDt);
    }
    world.Report(state);
}

void BM_DrawCoins(benchmark::State& state) { DrawCoins(state, Motion::Still); }
void BM_DrawSpinningCoins(benchmark::State& state) { DrawCoins(state, Motion::Spinning); }
void BM_DrawCoinsPanning(benchmark::State& state) { DrawCoins(state, Motion::Panning); }
void BM_DrawCoinsBehindCamera(benchmark::State& state) { DrawCoins(state, Motion::BehindCamera); }

void CoinArgs(benchmark::internal::Benchmark* b) {
    for (int backend : {0, 1})
        for (int n : {100, 1000, 10000}) b->Args({backend, n});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DrawCoins)->Apply(CoinArgs);
BENCHMARK(BM_DrawSpinningCoins)->Apply(CoinArgs);
BENCHMARK(BM_DrawCoinsPanning)->Apply(CoinArgs);
BENCHMARK(BM_DrawCoinsBehindCamera)->Apply(CoinArgs);

// 1,000 coins and 50 characters (capsule body, cone hat, sphere nose).
void BM_DrawCoinsAndCharacters(benchmark::State& state) {
    BenchWorld world(state, state.range(0) == 1);
    if (!world.Ok()) return;
    Engine& engine = world.engine();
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
        AddMesh(engine, "Sphere", Vec3(0, 0.45f, 0.45f), Vec3(0.25f), Color(1, 0.6f, 0.5f, 1), &c->transform);
    }
    engine.Tick(kDt);
    for (auto _ : state) engine.Tick(kDt);
    world.Report(state);
}
// 0: headless (gathering and batching only), 1: OpenGL.
BENCHMARK(BM_DrawCoinsAndCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Allocations in a steady frame of play: 1,000 spinning coins with their
// own tints, one of them flashing, and with the second argument a HUD (a
// panel, a filled bar and a counter). Counted over whole frames (every
// system) and over the drawing alone (RenderSystem::Render called on its
// own, which includes the canvas filling its draw list).
void BM_SteadyFrameAllocations(benchmark::State& state) {
    BenchWorld world(state, state.range(0) == 1);
    if (!world.Ok()) return;
    auto coins = world.AddCoins(1000);
    AddMesh(world.engine(), "Plane", Vec3(0), Vec3(80, 1, 80), Color(0.4f, 0.8f, 0.3f, 1));
    auto* flashing = coins[10]->gameObject()->GetComponent<MeshRenderer>();
    if (state.range(1)) {
        GameObject* canvas = world.engine().CreateObject("Hud");
        canvas->AddComponent<Canvas>();
        GameObject* panel = world.engine().CreateObject("Panel", &canvas->transform);
        panel->AddComponent<RectTransform>()->sizeDelta = Vec2(400, 120);
        panel->AddComponent<Image>()->color = Color(0.1f, 0.2f, 0.9f, 1);
        GameObject* bar = world.engine().CreateObject("Health", &canvas->transform);
        bar->AddComponent<RectTransform>()->sizeDelta = Vec2(300, 40);
        auto* fill = bar->AddComponent<Image>();
        fill->fillMethod = FillMethod::Radial360;
        fill->fillAmount = 0.6f;
        GameObject* label = world.engine().CreateObject("Coins", &canvas->transform);
        label->AddComponent<RectTransform>()->sizeDelta = Vec2(400, 120);
        label->AddComponent<Text>()->text = "123";
    }
    float angle = 0.0f;
    int frame = 0;
    auto step = [&] {
        Spin(coins, angle += 3.0f);
        flashing->material.color = (++frame / 4) % 2 ? Color(1, 1, 1, 1) : Color(1, 0.2f, 0.2f, 1);
    };
    for (int i = 0; i < 30; ++i) {  // warm up: every buffer at its working size
        step();
        world.engine().Tick(kDt);
    }
    long long tickAllocations = 0, renderAllocations = 0, frames = 0;
    for (auto _ : state) {
        step();
        AllocationCount tick;
        world.engine().Tick(kDt);
        tickAllocations += tick.Count();
        step();
        AllocationCount render;
        world.render().Render();
        renderAllocations += render.Count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(tickAllocations) / frames;
    state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocations) / frames;
    world.Report(state);
}
// Args: backend (0 headless, 1 OpenGL), HUD (0 none, 1 shown).
BENCHMARK(BM_SteadyFrameAllocations)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
