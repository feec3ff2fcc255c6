#pragma once
// An on-screen button that holds a virtual button ("Jump") while a finger
// presses it.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

class VirtualButton : public Component, public PointerHandler {
public:
    std::string m_ButtonName = "Jump";

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

    bool IsHeld() const { return m_Held; }

private:
    bool m_Held = false;
};
