/*
 * Takes a snapshot of the running game as JSON and returns it as text or writes it to a file.
 * RunSummaryText fills in the frame, scene, log, player, score and autopilot fields, then passes
 * the same JSON object to the Add helpers. Each helper reads live objects and adds at most one
 * key, or none when its dialog or object is absent, so a reader must treat a missing key as "not
 * there". No state is kept between calls, so a report can be taken in mid-run as well as at the
 * end.
 */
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
#include "game/ui/DialogFinish.h"
#include "game/ui/DialogHud.h"
#include "game/ui/DialogLevelSelect.h"
#include "game/ui/DialogNewItemNotification.h"
#include "game/ui/DialogStore.h"
#include "game/ui/PlayerAppearance.h"
#include "engine/ui/Text.h"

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
    // No open flag is read for this dialog: finding one in the scene already counts as open.
    if (FindObjectOfType<DialogRestartGame>()) dialogs.push_back("fail");
    // The exact comparison works because 1.0f has an exact float value; a scale of 0 or 0.5 makes
    // the flow worth reporting.
    bool quiet = Time::timeScale() == 1.0f && dialogs.empty();
    OrderedJson flow;
    flow["time_scale"] = Time::timeScale();
    flow["open_dialogs"] = dialogs;
    // Without a manager or its camera the key is left out and the quiet test is not affected.
    if (CameraManager* manager = CameraManager::GetInstance(); manager && manager->m_Camera) {
        const bool on = manager->m_Camera->enabled();
        flow["game_camera"] = on;
        quiet = quiet && on;
    }
    if (ControlRig* rig = ControlRig::GetInstance()) {
        // Starts true, so a rig without pictures counts as on. Only direct children are looked at,
        // and a single image that is disabled or takes no raycasts turns the whole answer to
        // false.
        bool on = true;
        for (Transform* child : rig->transform().children())
            if (auto* image = child->gameObject()->GetComponent<Image>())
                on = on && image->enabled() && image->raycastTarget;
        flow["control_buttons"] = on;
        quiet = quiet && on;
    }
    // The details are collected first because any one of them can break the quiet state. With the
    // time scale at 0 and the pause dialog open, for example, the report gets time_scale 0 and
    // open_dialogs ["pause"].
    if (!quiet) j["level_flow"] = flow;
}

// Gives an empty string for a null root, a path that is not found or an object without a Text, so
// the report cannot tell these from a text that is empty.
std::string TextAt(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform.Find(path) : nullptr;
    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    return text ? text->text : std::string();
}

// Switched on itself (its dialog may be closed).
bool ActiveChild(GameObject* root, const std::string& path) {
    Transform* t = root ? root->transform.Find(path) : nullptr;
    return t && t->gameObject()->activeSelf();
}

// The level-complete dialog as the player sees it: the stars that stand
// full size, the counters' texts and the item on the notice.
void AddLevelFinish(OrderedJson& j) {
    DialogFinish* d = DialogFinish::m_Instance.Get();
    // A dialog already being destroyed can still be reached through m_Instance, so it is treated
    // as gone.
    if (!d || d->gameObject()->IsDestroying()) return;
    GameObject* panel = d->m_Dialog.Get();
    OrderedJson f;
    int shown = 0;
    for (int i = 1; i <= 3; ++i) {
        Transform* on = panel ? panel->transform.Find("Stars/Star" + std::to_string(i) + "/On") : nullptr;
        // A star still growing, say at scale 0.5, is not counted; the 0.99 leaves room for
        // rounding at the end of the growth. Unlike ActiveChild, this also needs every parent to
        // be active.
        if (on && on->gameObject()->activeInHierarchy() && on->localScale().x >= 0.99f) ++shown;
    }
    f["stars_shown"] = shown;
    f["coins_shown"] = TextAt(panel, "CoinCount");
    f["enemies_shown"] = TextAt(panel, "EnemiesCount");
    DialogNewItemNotification* notice = d->m_Notification.Get();
    // -1 stands for no notice at all.
    f["new_item"] = notice ? notice->ShownItem() : -1;
    j["level_finish"] = f;
}

// The menu as the player sees it: the wallet's text, the open levels with
// their stars, whether the store is out.
void AddMenu(OrderedJson& j) {
    DialogHud* hud = DialogHud::m_Instance.Get();
    if (!hud || hud->gameObject()->IsDestroying()) return;
    OrderedJson m;
    Text* wallet = hud->m_GoldText.Get();
    m["wallet_shown"] = wallet ? wallet->text : std::string();
    OrderedJson open = OrderedJson::array(), stars = OrderedJson::array();
    if (DialogLevelSelect* select = DialogLevelSelect::m_Instance.Get())
        for (int i = 1; i <= DialogLevelSelect::kLevelCount; ++i) {
            GameObject* button = select->LevelButton(i);
            // Only an open level's button has stars.
            if (!button || !button->transform.Find("Star1Active")) continue;
            // Both lists grow together, so equal positions belong to the same level: open_levels
            // [1, 2, 4] with level_stars [3, 1, 0] means level 4 is open with no stars.
            open.push_back(i);
            int n = 0;
            for (int s = 1; s <= 3; ++s) n += ActiveChild(button, "Star" + std::to_string(s) + "Active");
            stars.push_back(n);
        }
    m["open_levels"] = open;
    m["level_stars"] = stars;
    DialogStore* store = DialogStore::m_Instance.Get();
    m["store_open"] = store && store->m_Dialog && store->m_Dialog->activeSelf();
    j["menu"] = m;
}

// What the hero (in a level or on the menu's stage) has on: the items at
// its hat and glasses points.
void AddHero(OrderedJson& j) {
    PlayerAppearance* look = PlayerAppearance::GetInstance();
    if (!look) return;
    // Lists the names of a slot's direct children, or an empty array for a null slot. Items being
    // destroyed are skipped, so one just taken off is not listed beside its replacement.
    auto worn = [](Transform* slot) {
        OrderedJson names = OrderedJson::array();
        if (slot)
            for (Transform* child : slot->children())
                if (!child->gameObject()->IsDestroying()) names.push_back(child->gameObject()->name);
        return names;
    };
    OrderedJson h;
    h["hat"] = worn(look->m_HatTransform.Get());
    h["glasses"] = worn(look->m_EyesTransform.Get());
    j["hero"] = h;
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
        // A player without a rigidbody reports zero velocity rather than losing the key.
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
        // The enemy counts sit inside the coin counter's block: without a coin counter they are
        // missing, and without an enemies counter they are 0.
        j["enemies_counted"] = enemies ? enemies->GetLevelEnemiesCount() : 0;
        j["enemies_defeated"] = enemies ? enemies->GetDefeatedEnemiesCount() : 0;
    }
    if (autopilot) {
        OrderedJson a;
        a["route_points"] = autopilot->routePoints;
        a["reached"] = autopilot->reached;
        a["finished"] = autopilot->finished;
        // The time is written only for a finished route, so a reader never takes a leftover value
        // for a result.
        if (autopilot->finished) a["finish_time"] = autopilot->finishTime;
        if (!autopilot->gaveUpAt.empty()) a["gave_up_at"] = autopilot->gaveUpAt;
        j["autopilot"] = a;
    }
    AddLevelFlow(j);
    AddLevelFinish(j);
    AddMenu(j);
    AddHero(j);
    return j.dump(2) + "\n";
}

bool WriteRunSummary(const std::string& path, Engine& engine, long long frames,
                     const AutopilotReport* autopilot) {
    // The whole text is built before the file is touched, and the result is that of the write.
    return WriteFileAtomic(path, RunSummaryText(engine, frames, autopilot));
}
