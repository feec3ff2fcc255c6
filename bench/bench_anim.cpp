// Cost of animation per frame, headless: 50 (and 500) heroes, each the
// model of content/templates/Player.json with its animator, running, jumping
// and landing on parameters that change every frame, so blends and
// cross-fades are always under way. Also counts what a steady frame
// allocates (nothing is the goal) and, for contrast, 10,000 objects without
// an animator (they must cost nothing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "support/CountingAllocator.h"

namespace {
EngineConfig AnimationOnly() {
    EngineConfig c;
    c.headless = true;
    c.dataDir = "/tmp/hatheist-bench-anim";
    c.systems = {MakeSystemEntry<AnimationSystem>("AnimationSystem")};
    return c;
}

// The hero's model: the "Model" child of the player template (the rest of
// the template is the game's physics and logic, which the engine alone
// cannot build and which animation does not touch).
Json HeroModel() {
    std::string error;
    const Json* player = Assets::LoadJson("templates/Player.json", error);
    if (player)
        for (const Json& child : player->at("children"))
            if (child.value("name", "") == "Model") return child;
    return Json();
}

struct Herd {
    std::vector<Animator*> animators;
    std::vector<int> distance, grounded, yVelocity;
    long frame = 0;

    void Spawn(Engine& engine, const Json& model, int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* root = engine.CreateObject("Hero " + std::to_string(i));
            root->transform.SetPosition(Vec3((i % 10) * 2.0f, 0.0f, (i / 10) * 2.0f));
            GameObject* hero =
                engine.InstantiateJson(model, "templates/Player.json (Model)", &root->transform);
            auto* a = hero ? hero->GetComponent<Animator>() : nullptr;
            if (!a) continue;
            animators.push_back(a);
            distance.push_back(a->ParameterIndex("DistanceToTarget"));
            grounded.push_back(a->ParameterIndex("Grounded"));
            yVelocity.push_back(a->ParameterIndex("YVelocity"));
        }
    }
    // Each hero on its own phase: runs, slows to a stand, jumps every two
    // seconds (up, down, landed).
    void Drive() {
        ++frame;
        for (std::size_t i = 0; i < animators.size(); ++i) {
            float t = (frame + static_cast<long>(i) * 7) / 60.0f;
            float cycle = std::fmod(t, 2.0f);
            bool air = cycle > 1.4f && cycle < 1.9f;
            animators[i]->SetFloat(distance[i], 0.5f + 0.6f * std::sin(t * 1.3f));
            animators[i]->SetBool(grounded[i], !air);
            animators[i]->SetFloat(yVelocity[i], air ? (cycle < 1.65f ? 8.0f : -8.0f) : 0.0f);
        }
    }
};

void BM_AnimateHeroes(benchmark::State& state) {
    Engine engine(AnimationOnly());
    Json model = HeroModel();
    if (model.is_null()) {
        state.SkipWithError("no Model in templates/Player.json");
        return;
    }
    Herd herd;
    herd.Spawn(engine, model, static_cast<int>(state.range(0)));
    AnimationSystem* system = engine.GetSystem<AnimationSystem>();
    for (int i = 0; i < 240; ++i) {  // warm: every state, fade and clip seen, buffers sized
        herd.Drive();
        system->Update(1.0f / 60.0f);
    }
    long frames = 0;
    AllocationCount count;
    for (auto _ : state) {
        herd.Drive();
        system->Update(1.0f / 60.0f);
        ++frames;
    }
    state.counters["heroes"] = static_cast<double>(herd.animators.size());
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(count.Count()) / frames : 0.0;
    state.SetItemsProcessed(state.iterations() * static_cast<long>(herd.animators.size()));
}
BENCHMARK(BM_AnimateHeroes)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole frame (Engine::Tick) of 10,000 objects without an animator.
void BM_FrameWithoutAnimators(benchmark::State& state) {
    Engine engine(AnimationOnly());
    for (int i = 0; i < 10000; ++i) engine.CreateObject("Object " + std::to_string(i));
    engine.Tick(1.0f / 60.0f);
    for (auto _ : state) engine.Tick(1.0f / 60.0f);
    state.counters["animators"] = static_cast<double>(engine.GetSystem<AnimationSystem>()->PlayerCount());
}
BENCHMARK(BM_FrameWithoutAnimators)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
