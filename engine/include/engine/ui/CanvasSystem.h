#pragma once
// Keeps the enabled canvases, draws them for the renderer and routes this
// frame's pointer events to the elements under them (right after input is
// polled, before any component's frame). What each canvas draws is kept
// between frames (CanvasElements), so a steady frame walks no hierarchy and
// allocates nothing.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/CanvasElements.h"
#include "engine/ui/PointerHandler.h"

class Canvas;
class Component;
class GameObject;

class CanvasSystem : public EngineSystem, public UiOverlay {
public:
    void BeginFrame() override;
    void DrawUi(UiDrawList& list, int width, int height) const override { Draw(list, width, height); }

    // Both constant time; called by the canvas as it is enabled and disabled.
    void Add(Canvas* c);
    void Remove(Canvas* c);
    void Draw(UiDrawList& list, int width, int height) const;
    // One event: pixels with the origin at the top left, as the input
    // delivers them.
    void HandlePointer(int id, PointerEvent::Type type, Vec2 topLeftPixels);
    // The topmost hit-testable element under a reference-unit point, or null.
    GameObject* Raycast(Vec2 referencePoint) const;

private:
    struct Slot {
        Canvas* canvas;
        std::uint64_t sequence;  // order of enabling, which breaks sortOrder ties
        CanvasElements elements;
    };
    struct Hit {
        const CanvasElements* elements = nullptr;
        int element = -1;
        explicit operator bool() const { return elements != nullptr; }
    };
    struct Press {
        Ref<Component> handler;           // the component that took the press
        PointerHandler* calls = nullptr;  // the same object, as a handler
        Ref<GameObject> element;          // what was hit
        Vec2 pressPosition{0.0f};
        Vec2 lastPosition{0.0f};
    };
    // Slots of the canvases in drawing order (sortOrder, then order of
    // enabling), sorted again only when a canvas comes, goes or changes its
    // sortOrder.
    const std::vector<std::uint32_t>& DrawingOrder() const;
    Hit RaycastElement(Vec2 referencePoint) const;
    static Component* HandlerAt(const Hit& hit);

    mutable std::vector<Slot> m_Slots;  // unordered: removal swaps the last one in
    mutable std::vector<std::uint32_t> m_Order;
    mutable std::vector<int> m_OrderKeys;  // each slot's sortOrder when sorted
    mutable bool m_OrderDirty = false;
    std::uint64_t m_NextSequence = 0;
    std::vector<std::pair<int, Press>> m_Presses;  // by pointer id; a handful at most
};
