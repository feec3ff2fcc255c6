/*
 * Runs the pollers, then the script, and only then InputState::BeginFrame(), so device input they
 * queue is delivered in the same frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Assets.h"
#include "engine/core/Time.h"

InputSystem::InputSystem() : m_Map(InputMap::Load(Assets::Current())) {}
InputSystem::~InputSystem() = default;

void InputSystem::BeginFrame() {
    for (auto& p : m_Pollers) p();
    if (m_Script) m_Script->Apply(Time::frameCount(), m_State);
    m_State.BeginFrame(Time::frameCount());
}

void InputSystem::EndFrame() { m_State.EndFrame(); }
