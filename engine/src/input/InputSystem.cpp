#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

InputSystem::InputSystem() { Input::Reset(); }
InputSystem::~InputSystem() = default;

void InputSystem::BeginFrame() {
    for (auto& p : m_Pollers) p();
    if (m_Script) m_Script->Apply(Time::frameCount());
    Input::BeginFrame(Time::frameCount());
}

void InputSystem::EndFrame() { Input::EndFrame(); }
