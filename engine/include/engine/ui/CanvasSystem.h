#pragma once
// Keeps the enabled canvases, draws them for the renderer and routes this
// frame's pointer events to the elements under them (right after input is
// polled, before any component's frame).
#include <map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/PointerHandler.h"

class Canvas;
class Component;
class GameObject;
class Graphic;

class CanvasSystem : public EngineSystem, public UiOverlay {
public:
    void BeginFrame() override;
    void DrawUi(UiDrawList& list, int width, int height) const override { Draw(list, width, height); }

    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Draw(UiDrawList& list, int width, int height) const;
    // One event: pixels with the origin at the top left, as the input
    // delivers them.
    void HandlePointer(int id, PointerEvent::Type type, Vec2 topLeftPixels);
    // The topmost hit-testable element under a reference-unit point, or null.
    GameObject* Raycast(Vec2 referencePoint) const;

private:
    struct Press {
        Ref<Component> handler;   // the component that took the press
        Ref<GameObject> element;  // what was hit
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
    };
    std::vector<Canvas*> SortedCanvases() const;
    std::vector<Canvas*> m_Canvases;
    std::map<int, Press> m_Presses;
};
