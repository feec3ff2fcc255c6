#include "game/player/VirtualButton.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

HH_COMPONENT(VirtualButton).Field("m_ButtonName", &VirtualButton::m_ButtonName);

void VirtualButton::OnPointerDown(const PointerEventData&) {
    m_Held = true;
    Input::SetButtonDown(m_ButtonName);
}

void VirtualButton::OnPointerUp(const PointerEventData&) {
    if (!m_Held) return;
    m_Held = false;
    Input::SetButtonUp(m_ButtonName);
}

// A button switched off mid-press must not leave its virtual button held.
void VirtualButton::OnDisable() {
    if (!m_Held) return;
    m_Held = false;
    Input::SetButtonUp(m_ButtonName);
}
