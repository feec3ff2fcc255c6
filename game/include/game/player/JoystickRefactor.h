#pragma once
// A pointer handler that does nothing with what it receives. Scenes may still
// carry it; it must stay harmless.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

class JoystickRefactor : public Component, public PointerHandler {
public:
    void OnPointerDown(const PointerEventData&) override {}
    void OnPointerUp(const PointerEventData&) override {}
    void OnDrag(const PointerEventData&) override {}
    void OnFrame() override {}
};
