// Cost of the canvas: a steady frame (draw, one pointer event, one element
// moving the way the touch stick's knob does) at 50 and 500 elements, some
// nested eight deep, with the allocations such a frame makes; and loading
// then unloading n elements, or n canvases, which must grow linearly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Every allocation of the program goes through here, so a frame's count is
// the difference of two readings.
namespace {
std::size_t g_Allocations = 0;
void* Allocate(std::size_t n) {
    ++g_Allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    ++g_Allocations;
    std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
// A button's worth of handler that does nothing itself.
struct Tap : Component, PointerHandler {
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

EngineConfig CanvasOnly() {
    EngineConfig c;
    c.headless = true;
    c.dataDir = "/tmp/hatheist-bench-canvas";
    c.systems.push_back(MakeSystemEntry<CanvasSystem>("CanvasSystem"));
    return c;
}

RectTransform* Element(Engine& e, Transform* parent, int i, bool chained = false) {
    GameObject* go = e.CreateObject("Element", parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = chained ? Vec2(0.05f) : Vec2(0.1f * (i % 7), 0.1f * (i % 5));
    rt->anchorMax = rt->anchorMin + Vec2(chained ? 0.9f : 0.2f);
    rt->anchoredPosition = Vec2(static_cast<float>(i % 13), static_cast<float>(i % 11));
    rt->sizeDelta = Vec2(-4.0f);
    auto* image = go->AddComponent<Image>();
    image->color = Color(0.2f + 0.1f * (i % 8), 0.5f, 0.9f, 1.0f);
    if (i % 2) image->sprite = "builtin:circle";
    if (i % 4 == 0) go->AddComponent<Tap>();
    return rt;
}

struct Built {
    RectTransform* deepest = nullptr;  // end of the last chain, on top of everything
    RectTransform* last = nullptr;     // a flat element (the one that moves)
};

// n elements: three quarters side by side in panels of ten (one in ten with
// a label), then a quarter in chains eight deep, drawn over them.
Built BuildElements(Engine& e, Transform* root, int n) {
    Built built;
    const int flat = n - n / 4;
    Transform* panel = nullptr;
    for (int i = 0; i < flat; ++i) {
        if (i % 10 == 0) {
            panel = &Element(e, root, i)->transform();
            continue;
        }
        built.last = Element(e, panel, i);
        if (i % 5 == 0) {
            auto* label = built.last->gameObject()->AddComponent<Text>();
            label->text = "Level " + std::to_string(i % 10 + 1);
            label->fontSize = 30.0f;
        }
    }
    Transform* parent = root;
    for (int i = flat; i < n; ++i) {
        if ((i - flat) % 8 == 0) parent = root;
        built.deepest = Element(e, parent, i, true);
        parent = &built.deepest->transform();
    }
    return built;
}

// Where a pointer presses an element, in top-left pixels.
Vec2 PixelOver(const RectTransform* rt) {
    Vec2 c = rt->GetRect().Center() * (static_cast<float>(Screen::height) / RectTransform::kReferenceHeight);
    return Vec2(c.x, static_cast<float>(Screen::height) - c.y);
}

// Commands whose texture key is too long for the string's inline buffer:
// the draw list copies those keys every frame.
std::size_t LongKeyCommands(const UiDrawList& list) {
    std::size_t n = 0;
    for (const UiCommand& c : list.Commands())
        if (c.texture.size() > std::string().capacity()) ++n;
    return n;
}

void BM_CanvasSteadyFrame(benchmark::State& state) {
    Screen::SetSize(1920, 1080);
    Engine engine(CanvasOnly());
    auto& canvas = *engine.GetSystem<CanvasSystem>();
    GameObject* root = engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    Built built = BuildElements(engine, &root->transform, static_cast<int>(state.range(0)));
    RectTransform* moving = built.last;
    const Vec2 press = PixelOver(built.deepest);
    engine.Tick(1.0f / 60.0f);
    if (canvas.Raycast(built.deepest->GetRect().Center()) != built.deepest->gameObject()) {
        state.SkipWithError("the pointer misses the deepest element");
        return;
    }

    UiDrawList list;
    long frame = 0;
    auto oneFrame = [&] {
        // One pointer event a frame: down, drag, up, on the deepest element.
        auto type = static_cast<PointerEvent::Type>(frame % 3);
        canvas.HandlePointer(0, type, press + Vec2(static_cast<float>(frame % 3), 0.0f));
        moving->anchoredPosition.x = static_cast<float>(frame % 50);
        list.Clear();
        canvas.Draw(list, Screen::width, Screen::height);
        benchmark::DoNotOptimize(list.Vertices().data());
        ++frame;
    };
    for (int i = 0; i < 30; ++i) oneFrame();  // warm
    std::size_t before = g_Allocations;
    for (auto _ : state) oneFrame();
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(g_Allocations - before) / frames;
    state.counters["longKeyCommands"] = static_cast<double>(LongKeyCommands(list));
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    Screen::SetSize(1280, 720);
}
BENCHMARK(BM_CanvasSteadyFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// Load n elements under one canvas, draw and touch them once, unload them.
void BM_CanvasLoadUnloadElements(benchmark::State& state) {
    Screen::SetSize(1920, 1080);
    Engine engine(CanvasOnly());
    auto& canvas = *engine.GetSystem<CanvasSystem>();
    GameObject* root = engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    const int n = static_cast<int>(state.range(0));
    UiDrawList list;
    for (auto _ : state) {
        GameObject* group = engine.CreateObject("Group", &root->transform);
        Vec2 press = PixelOver(BuildElements(engine, &group->transform, n).deepest);
        list.Clear();
        canvas.Draw(list, Screen::width, Screen::height);
        canvas.HandlePointer(0, PointerEvent::Type::Down, press);
        canvas.HandlePointer(0, PointerEvent::Type::Up, press);
        Destroy(group);
        engine.Tick(1.0f / 60.0f);
        list.Clear();
        canvas.Draw(list, Screen::width, Screen::height);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Screen::SetSize(1280, 720);
}
BENCHMARK(BM_CanvasLoadUnloadElements)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Load n canvases (each with one element), draw once, unload them.
void BM_CanvasLoadUnloadCanvases(benchmark::State& state) {
    Screen::SetSize(1920, 1080);
    Engine engine(CanvasOnly());
    auto& canvas = *engine.GetSystem<CanvasSystem>();
    GameObject* root = engine.CreateObject("Screens");
    const int n = static_cast<int>(state.range(0));
    UiDrawList list;
    for (auto _ : state) {
        GameObject* group = engine.CreateObject("Group", &root->transform);
        for (int i = 0; i < n; ++i) {
            GameObject* c = engine.CreateObject("Canvas", &group->transform);
            c->AddComponent<Canvas>()->sortOrder = i % 3;
            Element(engine, &c->transform, i);
        }
        list.Clear();
        canvas.Draw(list, Screen::width, Screen::height);
        Destroy(group);
        engine.Tick(1.0f / 60.0f);
        list.Clear();
        canvas.Draw(list, Screen::width, Screen::height);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Screen::SetSize(1280, 720);
}
BENCHMARK(BM_CanvasLoadUnloadCanvases)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
