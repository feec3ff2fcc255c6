#pragma once
// Small scenes for the enemy tests: flat ground (top at y = 0), a camera, the
// sound player and particle manager on the game's tables, an enemy counter
// with a label, raccoons from the Enemy template, and either the real Player
// template or a stand-in: a kinematic capsule tagged "Player" that carries a
// PlayerMove (switched off), a Health (enemies take it as the player's) and
// a DealDamage to hit back with, that the test puts where it wants.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/FeedbackRecorder.h"
#include "game/player/Health.h"
#include "game/ui/DialogEnemiesHud.h"
#include "support/TestEngine.h"

constexpr float kEnemyDt = 1.0f / 60.0f;

// A raccoon from the Enemy template, its origin half a unit above the
// ground, turned by `yaw`.
inline Json RaccoonAt(const std::string& name, Vec3 feet, float yaw = 0.0f, Json extra = Json::object()) {
    Json o = {{"template", "Enemy"},
              {"name", name},
              {"position", {feet.x, feet.y + 0.5f, feet.z}},
              {"rotation", {0, yaw, 0}}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}

inline Json StandIn(Vec3 at, int health = 3) {
    return {{"name", "StandIn"},
            {"tag", "Player"},
            {"position", {at.x, at.y, at.z}},
            {"components",
             {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 2}},
              {{"type", "Health"}, {"m_CurrentHealth", health}},
              {{"type", "DealDamage"}},
              {{"type", "PlayerMove"}, {"m_DisabledMovement", true}}}}};
}

inline Json EnemySceneBase() {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}});
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 6, -12}},
                       {"rotation", {20, 0, 0}}});
    objects.push_back(
        {{"name", "SoundManager"},
         {"components",
          {{{"type", "SoundManager"}, {"m_Parameters", "Sounds"}, {"m_AudioShot", "AudioShot"}}}}});
    objects.push_back({{"name", "ParticleManager"},
                       {"components", {{{"type", "ParticleManager"}, {"m_Parameters", "Particles"}}}}});
    objects.push_back(
        {{"name", "Hud"},
         {"components",
          {{{"type", "DialogEnemiesHud"}, {"m_Dialog", "Hud/Panel"}, {"m_Label", "Hud/Panel/Count"}}}},
         {"children",
          {{{"name", "Panel"}, {"children", {{{"name", "Count"}, {"components", {{{"type", "Text"}}}}}}}}}}});
    return objects;
}

// Event counts of one enemy, and the frame each kind was last raised in.
struct EnemyLog {
    int saw = 0, moving = 0, idle = 0, attack = 0;
    long long sawFrame = -1, attackFrame = -1;
    explicit EnemyLog(EnemyAI* e) {
        e->m_OnSawPlayer.AddListener([this] {
            ++saw;
            sawFrame = Time::frameCount();
        });
        e->m_OnMoving.AddListener([this] { ++moving; });
        e->m_OnIdle.AddListener([this] { ++idle; });
        e->m_OnAttack.AddListener([this] {
            ++attack;
            attackFrame = Time::frameCount();
        });
    }
};

struct EnemyScene {
    TestEngine te;
    FeedbackRecorder rec;

    explicit EnemyScene(Json extra, const std::string& name = "EnemyTest") {
        Json objects = EnemySceneBase();
        for (auto& o : extra) objects.push_back(o);
        te->RegisterScene(name, Json{{"objects", objects}});
        EXPECT_TRUE(te->LoadSceneNow(name));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            te.Frames(1, kEnemyDt);
            rec.Scan();
        }
    }
    static EnemyAI* Enemy(const std::string& name) {
        GameObject* go = FindGameObject(name);
        return go ? go->GetComponent<EnemyAI>() : nullptr;
    }
    static GameObject* Obj(const std::string& path) { return FindGameObject(path); }
    // Puts the stand-in at p (its body follows at the next step).
    static void Place(Vec3 p) { FindGameObject("StandIn")->transform.SetPosition(p); }
    static DialogEnemiesHud* Counter() { return DialogEnemiesHud::GetInstance(); }
};
