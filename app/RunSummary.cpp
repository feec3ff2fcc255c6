#include "RunSummary.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"
#include "game/tools/Autopilot.h"
#include "game/ui/DialogCoinHud.h"
#include "game/ui/DialogEnemiesHud.h"

bool WriteRunSummary(const std::string& path, Engine& engine, long long frames,
                     const AutopilotReport* autopilot) {
    OrderedJson j;
    j["frames"] = frames;
    j["game_time"] = Time::time();
    j["active_scene"] = engine.ActiveSceneName();
    OrderedJson scenes = OrderedJson::array();
    for (Scene* s : engine.LoadedScenes()) scenes.push_back(s->name);
    j["loaded_scenes"] = scenes;
    j["errors"] = Log::ErrorCount();
    j["warnings"] = Log::WarningCount();
    if (PlayerMove* player = PlayerMove::GetInstance()) {
        OrderedJson p;
        Vec3 pos = player->transform().position();
        p["position"] = {pos.x, pos.y, pos.z};
        Vec3 vel = player->m_RigidBody ? player->m_RigidBody->velocity() : Vec3(0.0f);
        p["velocity"] = {vel.x, vel.y, vel.z};
        p["grounded"] = player->grounded;
        if (Health* h = player->m_Health.Get()) {
            p["health"] = h->m_CurrentHealth;
            p["dead"] = h->IsDead();
        }
        j["player"] = p;
    }
    // The score as the level-complete dialog would read it.
    if (DialogCoinHud* coins = DialogCoinHud::GetInstance()) {
        j["coins_counted"] = coins->GetLevelCoinCount();
        j["coins_collected"] = coins->GetCollectedCoinCount();
        j["stars"] = coins->GetStarCountByCoins();
        DialogEnemiesHud* enemies = DialogEnemiesHud::GetInstance();
        j["enemies_counted"] = enemies ? enemies->GetLevelEnemiesCount() : 0;
        j["enemies_defeated"] = enemies ? enemies->GetDefeatedEnemiesCount() : 0;
    }
    if (autopilot) {
        OrderedJson a;
        a["route_points"] = autopilot->routePoints;
        a["reached"] = autopilot->reached;
        a["finished"] = autopilot->finished;
        if (autopilot->finished) a["finish_time"] = autopilot->finishTime;
        if (!autopilot->gaveUpAt.empty()) a["gave_up_at"] = autopilot->gaveUpAt;
        j["autopilot"] = a;
    }
    return WriteFileAtomic(path, j.dump(2) + "\n");
}
