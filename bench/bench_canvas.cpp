// Cost of the canvas: a steady frame (draw, one pointer event, one element
// moving the way the touch stick's knob does) at 50 and 500 elements, some
// nested eight deep, with the allocations such a frame makes; a level
// selection's worth of widgets (buttons with labels and stars in grids,
// pages in a masked, swiped scroll view) frame by frame; and loading then
// unloading n elements, or n canvases, which must grow linearly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/TextureStore.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/CountingAllocator.h"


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
    long long before = ProcessAllocations();
    for (auto _ : state) oneFrame();
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(ProcessAllocations() - before) / frames;
    state.counters["longKeyCommands"] = static_cast<double>(LongKeyCommands(list));
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    Screen::SetSize(1280, 720);
}
BENCHMARK(BM_CanvasSteadyFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// A level selection: n buttons (a sliced picture, a number with an outline,
// three stars) ten to a page in grids, the pages side by side in a masked
// scroll view. Each frame: one pointer event of a swipe that goes on and
// off the pages (presses on buttons, drags that cancel them, releases that
// turn and settle pages), the frame's hooks, and the drawing.
void BM_CanvasWidgetScreen(benchmark::State& state) {
    Screen::SetSize(1920, 1080);
    Engine engine(CanvasOnly());
    auto& canvas = *engine.GetSystem<CanvasSystem>();
    ImageData picture;
    picture.width = picture.height = 256;
    picture.pixels.assign(256 * 256 * 4, 255);
    TextureStore::Register("bench:button", picture);
    const int n = static_cast<int>(state.range(0));
    const int pages = (n + 9) / 10;

    GameObject* root = engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    GameObject* view = engine.CreateObject("Levels", &root->transform);
    auto* viewRect = view->AddComponent<RectTransform>();
    viewRect->sizeDelta = Vec2(900.0f, 420.0f);
    view->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    view->AddComponent<RectMask>();
    GameObject* strip = engine.CreateObject("Content", &view->transform);
    auto* stripRect = strip->AddComponent<RectTransform>();
    stripRect->anchorMin = stripRect->anchorMax = stripRect->pivot = Vec2(0.0f, 1.0f);
    stripRect->sizeDelta = Vec2(900.0f, 420.0f);
    auto* row = strip->AddComponent<HorizontalLayoutGroup>();
    row->fitWidth = true;
    int clicks = 0;
    for (int p = 0; p < pages; ++p) {
        GameObject* page = engine.CreateObject("Page", &strip->transform);
        page->AddComponent<RectTransform>()->sizeDelta = Vec2(900.0f, 420.0f);
        auto* grid = page->AddComponent<GridLayoutGroup>();
        grid->cellSize = Vec2(150.0f);
        grid->spacing = Vec2(30.0f, 40.0f);
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 5;
        grid->childAlignment = TextAnchor::MiddleCenter;
        for (int i = p * 10; i < std::min(n, p * 10 + 10); ++i) {
            GameObject* b = engine.CreateObject("Level", &page->transform);
            b->AddComponent<RectTransform>();
            auto* image = b->AddComponent<Image>();
            image->sprite = "bench:button";
            image->imageType = ImageType::Sliced;
            image->border = Vec4(80.0f, 88.0f, 80.0f, 80.0f);
            image->pixelsPerUnit = 2.0f;
            auto* button = b->AddComponent<Button>();
            button->pressedSprite = "bench:button";
            button->onClick.AddListener([&clicks] { ++clicks; });
            GameObject* number = engine.CreateObject("Number", &b->transform);
            number->AddComponent<RectTransform>()->sizeDelta = Vec2(150.0f, 90.0f);
            auto* label = number->AddComponent<Text>();
            label->text = std::to_string(i + 1);
            label->fontSize = 64.0f;
            label->outline = true;
            for (int s = 0; s < 3; ++s) {
                GameObject* star = engine.CreateObject("Star", &b->transform);
                auto* rt = star->AddComponent<RectTransform>();
                rt->anchoredPosition = Vec2(-40.0f + 40.0f * s, -55.0f);
                rt->sizeDelta = Vec2(44.0f);
                auto* si = star->AddComponent<Image>();
                si->sprite = "builtin:circle";
                si->raycastTarget = false;
            }
        }
    }
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->content = stripRect;
    scroll->pageCount = pages;
    scroll->pageSize = 900.0f;

    UiDrawList list;
    long frame = 0;
    // A swipe of 24 frames: press in the middle, drag 300 units left and
    // back, let go; then a tap on the middle button of the top row.
    auto oneFrame = [&] {
        long step = frame % 30;
        Vec2 at(960.0f - 12.0f * static_cast<float>(step < 12 ? step : 24 - step), 445.0f);
        if (step == 0 || step == 26)
            canvas.HandlePointer(0, PointerEvent::Type::Down, at);
        else if (step == 24 || step == 27)
            canvas.HandlePointer(0, PointerEvent::Type::Up, at);
        else if (step < 24)
            canvas.HandlePointer(0, PointerEvent::Type::Drag, at);
        engine.Tick(1.0f / 60.0f);
        list.Clear();
        canvas.Draw(list, Screen::width, Screen::height);
        benchmark::DoNotOptimize(list.Vertices().data());
        ++frame;
    };
    for (int i = 0; i < 120; ++i) oneFrame();  // warm: every path taken once
    if (clicks == 0) {
        state.SkipWithError("the taps never clicked a button");
        return;
    }
    long long before = ProcessAllocations();
    for (auto _ : state) oneFrame();
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(ProcessAllocations() - before) / frames;
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    state.counters["commands"] = static_cast<double>(list.Commands().size());
    Screen::SetSize(1280, 720);
}
BENCHMARK(BM_CanvasWidgetScreen)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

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
