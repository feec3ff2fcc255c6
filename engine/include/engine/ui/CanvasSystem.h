#pragma once
// Keeps the enabled canvases, draws them for the renderer and routes this
// frame's pointer events to the elements under them (right after input is
// polled, before any component's frame). What each canvas draws is kept
// between frames (CanvasElements), so a steady frame walks no hierarchy and
// allocates nothing.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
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
    // One handler, kept by a weak reference (hover goes handler by handler).
    struct HandlerRef {
        Ref<Component> component;
        PointerHandler* calls = nullptr;  // the same object, as a handler
        PointerHandler* Live() const { return component.Get() ? calls : nullptr; }
        bool Is(const HandlerRef& o) const { return component.Get() && component.Get() == o.component.Get(); }
    };
    // The object a press or a drag went to: every handler on it that takes
    // events of that family gets them, as a button and the trigger that
    // shrinks it both do.
    struct Target {
        Ref<GameObject> object;
        UiRect area;  // where the object was drawn (and not masked) when it was found
        bool Is(const Target& o) const { return object.Get() && object.Get() == o.object.Get(); }
        explicit operator bool() const { return object.Get() != nullptr; }
    };
    // One pointer between its down and its up.
    struct PointerState {
        bool down = false;
        Vec2 pressPosition{0.0f};  // pixels, origin bottom left
        Vec2 lastPosition{0.0f};
        Target press;            // takes the up, and the click if still eligible
        bool clickable = false;  // false once a drag elsewhere cancelled the press
        Target drag;             // takes the drag once it begins
        float dragThreshold = 0.0f;
        bool dragging = false;
        std::vector<HandlerRef> hovered;  // entered, nearest first
    };
    struct QueuedPointer {
        int id;
        PointerEvent::Type type;
        Vec2 topLeft;
    };
    // Slots of the canvases in drawing order (sortOrder, then order of
    // enabling), sorted again only when a canvas comes, goes or changes its
    // sortOrder.
    const std::vector<std::uint32_t>& DrawingOrder() const;
    Hit RaycastElement(Vec2 referencePoint) const;
    // The handler of a hit for events of those kinds, if it may take them.
    static Target TargetAt(const Hit& hit, unsigned events);
    // Calls fn(handler) for each active handler on the target's object that
    // takes events of `family`, in component order.
    template <class Fn>
    static void Send(const Target& target, unsigned family, Fn&& fn);
    static float DragThresholdOf(const Target& target);
    // Handles one event; handlers' calls to HandlePointer wait for it to end.
    void Dispatch(int id, PointerEvent::Type type, Vec2 topLeftPixels);
    void Release(PointerState& s, PointerEventData& data);
    // The handlers the pointer is over now, into m_NextHover.
    void CollectHover(const Hit& hit);
    // Exits what the pointer left and enters what it came to.
    void MoveHover(PointerState& s, const PointerEventData& data);

    mutable std::vector<Slot> m_Slots;  // unordered: removal swaps the last one in
    mutable std::vector<std::uint32_t> m_Order;
    mutable std::vector<int> m_OrderKeys;  // each slot's sortOrder when sorted
    mutable bool m_OrderDirty = false;
    std::uint64_t m_NextSequence = 0;
    // By pointer id, from Input::kMinPointerId: states live for the run, so
    // their lists keep their room and a steady frame allocates nothing.
    std::vector<PointerState> m_Pointers;
    std::vector<HandlerRef> m_NextHover;
    std::vector<QueuedPointer> m_Queued;
    bool m_Dispatching = false;
};
