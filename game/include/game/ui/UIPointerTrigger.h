#pragma once
// Pointer-event entries on a canvas element: each entry names an event kind
// (down, up, click, drag) and runs its callback when the element receives
// that event. Entries run in the order added; one added while the element's
// entries run waits for the next event.
//
// A minimal stand-in for the canvas's own pointer-event trigger widget, so
// the button helpers (UIHelpers) run and are tested now; it is not a scene
// component. When the canvas widget lands, UIHelpers' PointerTrigger names
// that one instead and this file goes.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

enum class PointerTriggerType { PointerDown = 0, PointerUp = 1, PointerClick = 2, Drag = 3 };

class UIPointerTrigger : public Component, public PointerHandler {
public:
    using Action = std::function<void(const PointerEventData&)>;
    struct Entry {
        PointerTriggerType eventID;
        Action callback;
    };
    std::vector<Entry> triggers;

    void AddEntry(PointerTriggerType type, Action callback) {
        triggers.push_back({type, std::move(callback)});
    }

    void OnPointerDown(const PointerEventData& e) override { Run(PointerTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Run(PointerTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { Run(PointerTriggerType::PointerClick, e); }
    void OnDrag(const PointerEventData& e) override { Run(PointerTriggerType::Drag, e); }

private:
    void Run(PointerTriggerType type, const PointerEventData& e) {
        std::size_t n = triggers.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (triggers[i].eventID != type || !triggers[i].callback) continue;
            Action a = triggers[i].callback;  // a callback may add entries
            a(e);
        }
    }
};
