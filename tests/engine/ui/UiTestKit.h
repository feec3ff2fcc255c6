#pragma once
// A canvas on a 1920 x 1080 screen (one pixel a reference unit) with helpers
// to make elements and to press them the way fingers do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestEngine.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        canvasObject = engine->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { Screen::SetSize(1280, 720); }

    // An element centred on `centre` (reference units from the bottom left).
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size,
                        bool withImage = true) {
        GameObject* go = engine->CreateObject(name, parent ? &parent->transform : &canvasObject->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        if (withImage) go->AddComponent<Image>();
        return go;
    }
    // For a child: its centre relative to the parent's centre.
    GameObject* Child(const std::string& name, GameObject* parent, Vec2 offset, Vec2 size,
                      bool withImage = true) {
        GameObject* go = Element(name, parent, offset, size, withImage);
        auto* rt = go->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0.5f);
        return go;
    }
    static RectTransform* Rt(GameObject* go) { return go->GetComponent<RectTransform>(); }
    CanvasSystem& System() { return *engine->GetSystem<CanvasSystem>(); }

    // Pointer events at reference-unit positions (bottom-left origin), as
    // the device would deliver them (top-left pixels).
    void Pointer(int id, PointerEvent::Type type, Vec2 p) {
        float s = static_cast<float>(Screen::height) / RectTransform::kReferenceHeight;
        System().HandlePointer(id, type, Vec2(p.x * s, static_cast<float>(Screen::height) - p.y * s));
    }
    void Down(Vec2 p, int id = 0) { Pointer(id, PointerEvent::Type::Down, p); }
    void Drag(Vec2 p, int id = 0) { Pointer(id, PointerEvent::Type::Drag, p); }
    void Up(Vec2 p, int id = 0) { Pointer(id, PointerEvent::Type::Up, p); }
    void Tap(Vec2 p, int id = 0) {
        Down(p, id);
        Up(p, id);
    }

    UiDrawList Drawn() {
        UiDrawList list;
        System().Draw(list, Screen::width, Screen::height);
        return list;
    }

    TestEngine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// The bounds of a draw list's vertices.
inline UiRect Bounds(const UiDrawList& list, std::size_t first = 0, std::size_t count = ~std::size_t(0)) {
    UiRect b{Vec2(1e9f), Vec2(-1e9f)};
    const auto& v = list.Vertices();
    for (std::size_t i = first; i < v.size() && i - first < count; ++i) {
        b.min = glm::min(b.min, v[i].position);
        b.max = glm::max(b.max, v[i].position);
    }
    return b;
}
