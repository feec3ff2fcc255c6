#pragma once
// A small level for the tests of a level's start, finish, fail and pause,
// played the way the game plays it: the real "Preloader" (its long-lived
// managers: music, back key, analytics, configuration, ads, cross-promotion),
// then the level entered through the level manager, as the level selection
// does. The level ("Level3" unless told) is a flat ground with the hero, the
// HUD and the on-screen controls, a spiked test hazard ahead of the hero, the
// finish gate further on, the level's flow (LevelFlow) and its fader; the
// overlays are the game's own "LevelFail" and "LevelFinish". Helpers press
// canvas buttons and the back key as a child does, and read the analytics
// log.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/StandInAds.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/IResetState.h"
#include "game/flow/LevelManager.h"
#include "game/flow/RespawnManager.h"
#include "game/player/DealDamage.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"
#include "support/TestEngine.h"

namespace flow_test {

// A hazard for the tests: whatever tagged "Player" enters its volume is hurt
// through its DealDamage (knocked away and up, then damaged), or, as a
// damage volume, straight through its Health with no dealer.
struct TestHazard : Component {
    int damage = 1;
    float pushHeight = 6.0f;
    float pushForce = 8.0f;
    bool asVolume = false;
    int hits = 0;
    void OnTriggerEnter(Collider& other) override {
        GameObject* victim =
            other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
        if (!victim || victim->tag != "Player") return;
        ++hits;
        if (asVolume) {
            if (auto* h = victim->GetComponent<Health>()) h->ReceiveDamage(damage, nullptr);
        } else if (auto* deal = gameObject()->GetComponent<DealDamage>()) {
            deal->Attack(victim, damage, pushHeight, pushForce);
        }
    }
};

// A resettable object that counts the level's resets.
struct TestResettable : Component, IResetState {
    int resets = 0;
    void OnStart() override {
        if (RespawnManager* r = RespawnManager::GetInstance()) r->AddObject(this);
    }
    void Reset() override { ++resets; }
};

inline void RegisterTestTypes() {
    static const bool done = [] {
        ComponentRegistry::Register<TestHazard>("TestHazard")
            .Field("damage", &TestHazard::damage)
            .Field("pushHeight", &TestHazard::pushHeight)
            .Field("pushForce", &TestHazard::pushForce)
            .Field("asVolume", &TestHazard::asVolume);
        ComponentRegistry::Register<TestResettable>("TestResettable");
        return true;
    }();
    (void)done;
}

inline Json Obj(const std::string& name, Json components, Json extra = Json::object()) {
    Json o = extra;
    o["name"] = name;
    o["components"] = std::move(components);
    return o;
}

// The level's objects, with `extra` before the flow and the fader.
inline Json LevelObjects(Json extra = Json::array(), const std::string& playerHealth = "") {
    Json objects = Json::array();
    objects.push_back(Obj("LevelManager", {{{"type", "LevelManager"}}}));
    objects.push_back(
        Obj("SoundManager",
            {{{"type", "SoundManager"}, {"m_Parameters", "Sounds"}, {"m_AudioShot", "AudioShot"}}}));
    objects.push_back(Obj("RespawnManager", {{{"type", "RespawnManager"}}}));
    objects.push_back(
        Obj("Ground", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}, {{"position", {0, -0.5, 0}}}));
    objects.push_back(Obj("Main Camera",
                          {{{"type", "Camera"}}, {{"type", "CameraBrain"}}, {{"type", "CameraManager"}}},
                          {{"tag", "MainCamera"}, {"position", {0, 6, -10}}, {"rotation", {20, 0, 0}}}));
    Json player = {{"template", "Player"}, {"position", {0, 1, 0}}};
    if (!playerHealth.empty())
        player["components"] =
            Json::array({{{"type", "PlayerHealth"}, {"m_CurrentHealth", std::stoi(playerHealth)}}});
    objects.push_back(player);
    objects.push_back(
        Obj("Canvas", {{{"type", "Canvas"}}}, {{"children", Json::array({{{"template", "ControlRig"}}})}}));
    objects.push_back({{"template", "LevelHud"}});
    // The spikes: 6 units ahead of the hero, a volume 4 wide and 2 deep
    // that throws a running hero back and up.
    objects.push_back(
        Obj("Spikes",
            {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 2}}, {"center", {0, 1, 0}}},
             {{"type", "DealDamage"}},
             {{"type", "TestHazard"}, {"pushForce", 16}, {"pushHeight", 5}}},
            {{"position", {0, 0, 6}}}));
    objects.push_back({{"template", "FinishGate"}, {"position", {20, 0, 0}}});
    for (auto& o : extra) objects.push_back(o);
    objects.push_back({{"template", "LevelFlow"}});
    objects.push_back({{"template", "Fader"}});
    return objects;
}

class World {
public:
    // `beforeStart` runs on the new engine before anything is loaded (stored
    // settings a player left from an earlier run).
    explicit World(AdFill fill = AdFill::Fill, Json extra = Json::array(), int level = 3,
                   const std::string& playerHealth = "", std::function<void()> beforeStart = nullptr)
        : m_Fill(fill), m_Level(level), m_Objects(LevelObjects(std::move(extra), playerHealth)) {
        RegisterTestTypes();
        if (beforeStart) beforeStart();
        Enter();
    }
    // Quits and starts the game again on the same data folder, back into the level.
    void Restart() {
        AnalyticsSdk::Instance().Join();
        te.Restart();
        Enter();
    }
    ~World() {
        Time::SetTimeScale(1.0f);
        AnalyticsSdk::Instance().Join();
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
        Screen::SetSleepTimeout(Screen::kSystemSetting);
    }

    // Frames, each followed by the SDK's thread raising what fell due.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            te.Frames(1);
            ads->WaitIdle();
        }
    }
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }

    // Every scene opens black and uncovers itself 1 s after its first frame,
    // over 0.7 s; the cover takes touches until then.
    void Uncover() { Seconds(1.75f); }

    static GameObject* Find(const std::string& path) { return FindGameObject(path); }
    static PlayerMove* Player() { return PlayerMove::GetInstance(); }

    // Where a canvas object is drawn (its rect's centre, through the scales
    // of its own and its parents' objects), in reference units.
    static Vec2 DrawnCenter(GameObject* g) {
        Vec2 p = g->GetComponent<RectTransform>()->GetRect().Center();
        for (Transform* t = &g->transform; t; t = t->parent()) {
            auto* rt = t->gameObject()->GetComponent<RectTransform>();
            Vec2 s(t->localScale());
            if (!rt || s == Vec2(1.0f)) continue;
            UiRect r = rt->GetRect();
            Vec2 pivot = r.min + rt->pivot * r.Size();
            p = pivot + s * (p - pivot);
        }
        return p;
    }
    // A finger's tap in the middle of a canvas object: down, a frame, up, a frame.
    bool Tap(const std::string& path) {
        GameObject* target = Find(path);
        if (!target || !target->activeInHierarchy()) return false;
        const float scale = Screen::height / RectTransform::kReferenceHeight;
        Vec2 c = DrawnCenter(target);
        Vec2 px(c.x * scale, Screen::height - c.y * scale);
        Input::PushPointer({PointerEvent::Type::Down, 0, px});
        Step(1);
        Input::PushPointer({PointerEvent::Type::Up, 0, px});
        Step(1);
        return true;
    }
    // Holds the stick towards the spikes until the hero has no hit points
    // left (each knock-back lands it short of them and the held stick takes
    // it back in), then lets go. False if it never died.
    bool DieOnTheSpikes(int maxFrames = 1200) {
        Input::SetDeviceAxis("Vertical", 1.0f);
        int f = 0;
        while (!Player()->m_Health->IsDead() && f++ < maxFrames) Step(1);
        Input::SetDeviceAxis("Vertical", 0.0f);
        return Player()->m_Health->IsDead();
    }
    // Waits for the fail dialog to be up and uncovered (its own cover gone;
    // the level's stays black underneath), as a child would.
    bool WaitForFailDialog(int maxFrames = 400) {
        int f = 0;
        while (!FailCoverGone() && f++ < maxFrames) Step(1);
        return f < maxFrames;
    }
    static bool FailCoverGone() {
        Scene* fail = Engine::Get().GetScene("LevelFail");
        if (!fail) return false;
        GameObject* cover = fail->Find("Fader/Cover");
        return cover && !cover->activeInHierarchy();
    }

    void PressBack() {
        Input::KeyDown(Input::kBackKey);
        Step(1);
        Input::KeyUp(Input::kBackKey);
        Step(1);
    }

    // Event names in the analytics log, in order.
    static std::vector<std::string> Events() {
        AnalyticsSdk::Instance().Join();
        std::vector<std::string> out;
        std::ifstream in(Settings::DataDir() + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line);
            if (j["type"] == "event") out.push_back(j["name"]);
        }
        return out;
    }
    static bool Logged(const std::string& event) {
        for (const std::string& e : Events())
            if (e == event) return true;
        return false;
    }

    TestEngine te;
    StandInAds* ads = nullptr;
    bool ok = false;

private:
    void Enter() {
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 0);
        Screen::SetSize(1280, 720);
        ads = ServicesSystem::Current()->AdsStandIn();
        ads->SetFill(m_Fill);
        const std::string name = "Level" + std::to_string(m_Level);
        te->RegisterScene(name, Json{{"objects", m_Objects}});
        ok = te->LoadSceneNow("Preloader");
        if (!ok) return;
        Step(1);
        // As the level selection does it.
        LevelManager::GetInstance()->LoadScene(m_Level);
        Step(2);  // the load, then the level's first frame
        ok = SceneManager::GetActiveSceneName() == name && PlayerMove::GetInstance();
    }
    AdFill m_Fill;
    int m_Level;
    Json m_Objects;
};

}  // namespace flow_test
