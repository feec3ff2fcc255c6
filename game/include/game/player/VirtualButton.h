#pragma once
// An on-screen button that holds a virtual button ("Jump") while a finger
// presses it. It remembers the fingers on it: the button is held while any of
// them is, and the lift of a finger that never pressed it changes nothing.
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

class VirtualButton : public Component, public PointerHandler {
public:
    std::string m_ButtonName = "Jump";

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

    bool IsHeld() const { return !m_Pointers.empty(); }

private:
    std::set<int> m_Pointers;  // the pointers pressing it
};
