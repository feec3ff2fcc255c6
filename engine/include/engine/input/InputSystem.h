#pragma once
// Polls input at the start of every frame: an input script (if any) and the
// devices' queued events become this frame's state.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputScript.h"

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    void BeginFrame() override;
    void EndFrame() override;

    void SetScript(InputScript script) { m_Script = std::move(script); }
    bool ScriptFinished() const { return !m_Script || m_Script->Finished(); }
    // Device pollers (the window's event pump) run before the state is built.
    void AddPoller(std::function<void()> poll) { m_Pollers.push_back(std::move(poll)); }

private:
    std::optional<InputScript> m_Script;
    std::vector<std::function<void()>> m_Pollers;
};
