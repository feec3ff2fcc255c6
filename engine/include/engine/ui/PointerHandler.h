#pragma once
// Pointer events for canvas elements (touch and mouse alike). A component
// that also derives from PointerHandler receives the events of pointers that
// press on its object's rect (or on a child's without a handler of its own):
// down, then drags and up for that same pointer wherever it moves, and a
// click when it is released still over the element.
#include "engine/core/Math.h"

struct PointerEventData {
    int pointerId = 0;    // -1.. for mouse buttons, 0.. for fingers
    Vec2 position{0.0f};  // screen pixels, origin at the bottom left
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};  // since the pointer's previous event
    // The position in canvas reference units (pixels x 1080 / screen height).
    Vec2 ReferencePosition() const;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};
