#pragma once
// Shared set-up for the player's tests: the Sandbox scene with a scripted
// input, and small scenes written in the test itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Json.h"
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

// A small world: 30 x 30 ground with its top at y = 0, a camera named
// "Main Camera" turned by (pitch, yaw), the Player template at `at`, and any
// extra objects.
inline void LoadPlayerScene(TestEngine& te, Vec3 at, float cameraYaw = 0.0f, float cameraPitch = 20.0f,
                            Json extra = Json::array()) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {30, 1, 30}}}}}});
    objects.push_back({{"name", "Main Camera"}, {"position", {0, 6, -10}}, {"rotation", {cameraPitch, cameraYaw, 0}}});
    for (auto& o : extra) objects.push_back(o);
    objects.push_back({{"template", "Player"}, {"position", {at.x, at.y, at.z}}});
    te->RegisterScene("PlayerTest", Json{{"objects", objects}});
    ASSERT_TRUE(te->LoadSceneNow("PlayerTest"));
}

inline Rigidbody* PlayerBody() { return PlayerMove::GetInstance()->gameObject()->GetComponent<Rigidbody>(); }

// Records the player's events in the order raised.
struct EventLog {
    std::vector<std::string> events;
    explicit EventLog(PlayerMove* pm) {
        pm->m_OnJumped.AddListener([this](Transform*) { events.push_back("jump"); });
        pm->m_OnEnemyHit.AddListener([this](Transform*) { events.push_back("enemy"); });
        pm->m_OnHitGround.AddListener([this](Transform*) { events.push_back("land"); });
    }
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};
