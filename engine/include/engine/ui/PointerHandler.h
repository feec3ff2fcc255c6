#pragma once
// Pointer events for canvas elements (touch and mouse alike). A component
// that also derives from PointerHandler receives the events of the pointers
// that come to its object's rect (or to a child's without a handler of its
// own for that event).
//
// Each kind of event goes to the nearest handler, from the element under the
// pointer up, that takes that kind (HandledPointerEvents): a button inside a
// scroll view takes the press and the click, the scroll view the drag. The
// handler that took a press gets that pointer's up wherever it moves, and a
// click when it is released still over it; the handler that took a drag gets
// every move and the end of it. When a drag begins on another handler than
// the one pressed, the press is cancelled: it gets its up and no click.
// Enter and exit follow the pointer over the elements while it is down.
// Handlers under a canvas group that is not interactable are not pressed,
// clicked, dragged or entered; what they already hold still ends normally.
#include "engine/core/Math.h"

enum class EventTriggerType {
    PointerDown = 0,
    PointerUp,
    PointerClick,
    PointerEnter,
    PointerExit,
    BeginDrag,
    Drag,
    EndDrag,
};

constexpr unsigned PointerEventBit(EventTriggerType t) { return 1u << static_cast<unsigned>(t); }
inline constexpr unsigned kPressEvents = PointerEventBit(EventTriggerType::PointerDown) |
                                         PointerEventBit(EventTriggerType::PointerUp) |
                                         PointerEventBit(EventTriggerType::PointerClick);
inline constexpr unsigned kHoverEvents =
    PointerEventBit(EventTriggerType::PointerEnter) | PointerEventBit(EventTriggerType::PointerExit);
inline constexpr unsigned kDragEvents = PointerEventBit(EventTriggerType::BeginDrag) |
                                        PointerEventBit(EventTriggerType::Drag) |
                                        PointerEventBit(EventTriggerType::EndDrag);
inline constexpr unsigned kAllPointerEvents = kPressEvents | kHoverEvents | kDragEvents;

struct PointerEventData {
    int pointerId = 0;    // -1.. for mouse buttons, 0.. for fingers
    Vec2 position{0.0f};  // screen pixels, origin at the bottom left
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};  // since the pointer's previous event
    // The position in canvas reference units (pixels x 1080 / screen height).
    Vec2 ReferencePosition() const;
    Vec2 ReferenceDelta() const;
    Vec2 ReferencePressPosition() const;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Which kinds of event this handler takes (PointerEventBit); the rest
    // pass on to the handlers above it. All of them unless told.
    virtual unsigned HandledPointerEvents() const { return kAllPointerEvents; }
    // How far (reference units) a pressed pointer must move before a drag
    // begins on this handler; 0 begins it at the first move.
    virtual float DragThreshold() const { return 0.0f; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};
