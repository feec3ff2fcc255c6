#pragma once
// A button: pressed by a pointer and clicked when that pointer is released
// still over it. It shows three looks on its target graphic (the graphic on
// its own object unless told): normal, pressed (while the pressing pointer
// is over it) and disabled (not interactable, itself or through a canvas
// group), each a tint and, for an image, optionally a picture of its own.
// Only the first pointer that presses it counts until it lifts: a second
// finger neither clicks it nor lets it go.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/PointerOwner.h"

class Button : public Component, public PointerHandler {
public:
    enum class State { Normal = 0, Pressed, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.82f, 0.82f, 0.86f, 1.0f};
    Color disabledColor{0.8f, 0.8f, 0.84f, 0.5f};
    std::string pressedSprite;   // empty: the normal picture
    std::string disabledSprite;  // empty: the normal picture
    Event<> onClick;

    // Interactable itself and through every canvas group above it (as of
    // the canvas's last layout).
    bool IsInteractable() const { return interactable && m_GroupsAllow; }
    bool IsPressed() const { return m_Owner.Held() && m_OwnerOver && IsInteractable(); }
    State CurrentState() const;
    // Puts the look of the current state on the target graphic; the canvas
    // does it every time it lays out, so a changed state shows in that frame.
    void ApplyLook();

    unsigned HandledPointerEvents() const override { return kPressEvents | kHoverEvents; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnDisable() override;

private:
    friend class CanvasElements;
    Graphic* Target();

    PointerOwner m_Owner;
    bool m_OwnerOver = false;
    bool m_GroupsAllow = true;
    // The pointer whose release may still click (set at its up, used by the
    // click that follows).
    int m_ClickFrom = 0;
    bool m_ClickPending = false;
    State m_Shown = State::Normal;
    bool m_LookApplied = false;
    const Graphic* m_LookOn = nullptr;
};
