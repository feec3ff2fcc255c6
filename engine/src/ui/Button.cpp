/*
 * Turns pointer events into clicks and shows the button's state on a graphic. A pointer accepted
 * by m_Owner owns the press; its release arms a click, and the click event that follows from the
 * same pointer invokes onClick. ApplyLook maps the state to a tint and, on an Image, an override
 * sprite.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

HH_COMPONENT(Button)
    .Field("interactable", &Button::interactable)
    .Field("targetGraphic", &Button::targetGraphic)
    .Field("normalColor", &Button::normalColor)
    .Field("pressedColor", &Button::pressedColor)
    .Field("disabledColor", &Button::disabledColor)
    .Field("pressedSprite", &Button::pressedSprite)
    .Field("disabledSprite", &Button::disabledSprite);

Button::State Button::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    return IsPressed() ? State::Pressed : State::Normal;
}

Graphic* Button::Target() {
    // Without an assigned graphic, one on the same object is looked up and remembered in
    // targetGraphic.
    if (Graphic* g = targetGraphic.Get()) return g;
    Graphic* own = gameObject()->GetComponent<Graphic>();
    if (own) targetGraphic = own;
    return own;
}

void Button::ApplyLook() {
    Graphic* g = Target();
    if (!g) return;
    State state = CurrentState();
    // Only a change of state (or of target) writes, so a steady button costs
    // nothing and leaves the tint to others between changes.
    if (m_LookApplied && state == m_Shown && m_LookOn == g) return;
    m_LookApplied = true;
    m_Shown = state;
    m_LookOn = g;
    g->tint = state == State::Disabled ? disabledColor : state == State::Pressed ? pressedColor : normalColor;
    if (auto* image = dynamic_cast<Image*>(g)) {
        const std::string* look = state == State::Disabled  ? &disabledSprite
                                  : state == State::Pressed ? &pressedSprite
                                                            : nullptr;
        // The normal state has no sprite of its own, so the override is cleared, as it is when the
        // state's sprite name is empty.
        if (look && !look->empty())
            image->overrideSprite = *look;
        else
            image->overrideSprite.clear();
    }
}

void Button::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable() || !m_Owner.Take(e.pointerId)) return;
    m_OwnerOver = true;
    // A new press cancels a click still waiting from an earlier release.
    m_ClickPending = false;
    ApplyLook();
}

void Button::OnPointerUp(const PointerEventData& e) {
    if (!m_Owner.Release(e.pointerId)) return;
    m_OwnerOver = false;
    m_ClickFrom = e.pointerId;
    m_ClickPending = true;
    ApplyLook();
}

void Button::OnPointerClick(const PointerEventData& e) {
    // Only the click that follows the owner's own release.
    if (!m_ClickPending || m_ClickFrom != e.pointerId || m_Owner.Held()) return;
    // Cleared before the interactable test, so a click refused now is not delivered later and one
    // release gives at most one click.
    m_ClickPending = false;
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerEnter(const PointerEventData& e) {
    if (m_Owner.Holds(e.pointerId)) m_OwnerOver = true;
    ApplyLook();
}

void Button::OnPointerExit(const PointerEventData& e) {
    if (m_Owner.Holds(e.pointerId)) m_OwnerOver = false;
    ApplyLook();
}

void Button::OnDisable() {
    m_Owner.Clear();
    m_OwnerOver = false;
    m_ClickPending = false;
    // Back to the plain look; the look is put on again when it is enabled.
    if (Graphic* g = targetGraphic.Get()) {
        g->tint = normalColor;
        if (auto* image = dynamic_cast<Image*>(g)) image->overrideSprite.clear();
    }
    // Forces the next ApplyLook to write, even if the state and target are the same as before.
    m_LookApplied = false;
}
