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
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/level/CameraManager.h"
#include "game/player/ControlRig.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"
#include "game/ui/DialogPause.h"
#include "game/ui/DialogRestartGame.h"
#include "game/ui/DialogSettings.h"
#include "game/tools/Autopilot.h"
#include "game/ui/DialogCoinHud.h"
#include "game/ui/DialogEnemiesHud.h"

namespace {
// The level flow's state, only when it is off its quiet state of play (time
// at 1, no dialog open, the game camera and the on-screen buttons on), so a
// run that never left it reads as before.
void AddLevelFlow(OrderedJson& j) {
    OrderedJson dialogs = OrderedJson::array();
    if (DialogPause* pause = DialogPause::m_Instance.Get(); pause && pause->IsOpen())
        dialogs.push_back("pause");
    if (DialogSettings* settings = DialogSettings::m_Instance.Get(); settings && settings->m_IsOpened)
        dialogs.push_back("settings");
    if (FindObjectOfType<DialogRestartGame>()) dialogs.push_back("fail");
    bool quiet = Time::timeScale() == 1.0f && dialogs.empty();
    OrderedJson flow;
    flow["time_scale"] = Time::timeScale();
    flow["open_dialogs"] = dialogs;
    if (CameraManager* manager = CameraManager::GetInstance(); manager && manager->m_Camera) {
        const bool on = manager->m_Camera->enabled();
        flow["game_camera"] = on;
        quiet = quiet && on;
    }
    if (ControlRig* rig = ControlRig::GetInstance()) {
        bool on = true;
        for (Transform* child : rig->transform().children())
            if (auto* image = child->gameObject()->GetComponent<Image>())
                on = on && image->enabled() && image->raycastTarget;
        flow["control_buttons"] = on;
        quiet = quiet && on;
    }
    if (!quiet) j["level_flow"] = flow;
}
}  // namespace

std::string RunSummaryText(Engine& engine, long long frames, const AutopilotReport* autopilot) {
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
    AddLevelFlow(j);
    return j.dump(2) + "\n";
}

bool WriteRunSummary(const std::string& path, Engine& engine, long long frames,
                     const AutopilotReport* autopilot) {
    return WriteFileAtomic(path, RunSummaryText(engine, frames, autopilot));
}
