// Cost of one Engine::Tick with many objects: a trivial OnFrame on each, and
// for contrast components without one (they must cost nothing per frame).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {
struct Spinner : Component {
    float angle = 0.0f;
    void OnFrame() override { angle += 1.0f; }
};
struct Inert : Component {
    float value = 0.0f;
};

// Only the core loop: no physics, audio or drawing systems.
EngineConfig CoreOnly() {
    EngineConfig c;
    c.headless = true;
    c.dataDir = "/tmp/hatheist-bench-core";
    return c;
}

template <class T>
void TickWith(benchmark::State& state) {
    Engine engine(CoreOnly());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.CreateObject("Object " + std::to_string(i))->AddComponent<T>();
    engine.Tick(1.0f / 60.0f);  // everything has started
    for (auto _ : state) engine.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
}  // namespace

static void BM_TickFrameComponents(benchmark::State& state) { TickWith<Spinner>(state); }
BENCHMARK(BM_TickFrameComponents)->Arg(1000)->Arg(10000);

static void BM_TickComponentsWithoutOnFrame(benchmark::State& state) { TickWith<Inert>(state); }
BENCHMARK(BM_TickComponentsWithoutOnFrame)->Arg(10000);

BENCHMARK_MAIN();
