#pragma once
// Owns one engine's input (the state behind the Input facade and the input
// map) and polls it at the start of every frame: an input script (if any) and
// the devices' queued events become this frame's state.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

class InputSystem : public EngineSystem {
public:
    // Reads the input map from the running engine's content.
    InputSystem();
    ~InputSystem() override;
    void BeginFrame() override;
    void EndFrame() override;

    InputState& State() { return m_State; }
    const InputMap& Map() const { return m_Map; }

    void SetScript(InputScript script) { m_Script = std::move(script); }
    bool ScriptFinished() const { return !m_Script || m_Script->Finished(); }
    // Device pollers (the window's event pump) run before the state is built.
    void AddPoller(std::function<void()> poll) { m_Pollers.push_back(std::move(poll)); }

private:
    InputState m_State;
    InputMap m_Map;
    std::optional<InputScript> m_Script;
    std::vector<std::function<void()>> m_Pollers;
};
