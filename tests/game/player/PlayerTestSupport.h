#pragma once
// Shared set-up for the player's tests: the Sandbox scene with a scripted
// input, and small scenes written in the test itself.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerMove.h"
#include "support/TestEngine.h"

inline std::string InputFixture(const std::string& name) {
    return std::string(HATHEIST_TEST_FIXTURES) + "/input/" + name;
}

// Loads Sandbox and hands the input system the named fixture script.
inline void LoadSandbox(TestEngine& te, const std::string& script = "") {
    ASSERT_TRUE(te->LoadSceneNow("Sandbox"));
    if (script.empty()) return;
    std::string error;
    auto parsed = InputScript::Load(InputFixture(script), error);
    ASSERT_TRUE(parsed.has_value()) << error;
    Engine::Get().GetSystem<InputSystem>()->SetScript(std::move(*parsed));
}

inline GameObject* Obj(const std::string& path) { return FindGameObject(path); }
