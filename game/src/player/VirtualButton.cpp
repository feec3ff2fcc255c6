#include "game/player/VirtualButton.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

HH_COMPONENT(VirtualButton).Field("m_ButtonName", &VirtualButton::m_ButtonName);

void VirtualButton::OnPointerDown(const PointerEventData& e) {
    bool wasHeld = IsHeld();
    m_Pointers.insert(e.pointerId);
    // A second finger joining the first is no new press.
    if (!wasHeld) Input::SetButtonDown(m_ButtonName);
}

void VirtualButton::OnPointerUp(const PointerEventData& e) {
    if (!m_Pointers.erase(e.pointerId)) return;
    if (!IsHeld()) Input::SetButtonUp(m_ButtonName);
}

// A button switched off mid-press must not leave its virtual button held.
void VirtualButton::OnDisable() {
    if (!IsHeld()) return;
    m_Pointers.clear();
    Input::SetButtonUp(m_ButtonName);
}
