// The fail sequence after the hero's death, the fail dialog's restart, and
// a continue after a rewarded advertisement, driven as a child plays: the
// stick into a hazard, then taps on the dialog's buttons.
#include <gtest/gtest.h>

#include <map>

#include "LevelFlowWorld.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/audio/MusicManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/level/CameraManager.h"
#include "game/player/ControlRig.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/DialogHealthHud.h"
#include "game/player/DealDamage.h"
#include "game/ui/DialogPause.h"

using flow_test::World;

namespace {
bool GameCameraOn() { return CameraManager::GetInstance()->m_Camera->enabled(); }
bool ButtonsOn() {
    for (Transform* child : ControlRig::GetInstance()->transform().children())
        if (auto* image = child->gameObject()->GetComponent<Image>();
            image && !(image->enabled() && image->raycastTarget))
            return false;
    return true;
}
bool StingerPlaying() {
    return MusicManager::GetInstance()
        ->transform()
        .Find("Stinger")
        ->gameObject()
        ->GetComponent<AudioSource>()
        ->isPlaying();
}
float Db(const char* param) {
    float db = 123.0f;
    AudioSystem::Get()->Mixer().GetFloat(param, db);
    return db;
}
bool FailLoaded() { return SceneManager::IsSceneLoaded("LevelFail"); }
int Count(const std::vector<std::string>& v, const std::string& e) {
    return int(std::count(v.begin(), v.end(), e));
}
PlayerHealth* Hero() { return World::Player()->gameObject()->GetComponent<PlayerHealth>(); }
}  // namespace

TEST(LevelFail, TheSequenceWaitsForTheBlackScreenThenDoesEverythingAtOnce) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    w.Seconds(0.5f);  // the music loop is fully in
    ASSERT_FLOAT_EQ(Db("Volume-Loop"), 0.0f);
    ASSERT_TRUE(w.DieOnTheSpikes());
    EXPECT_EQ(World::Find("Spikes")->GetComponent<flow_test::TestHazard>()->hits, 3);
    // At the death: the music starts fading out and the screen going dark;
    // nothing else yet.
    struct Seen {
        int frame = -1;
    };
    std::map<std::string, Seen> first;
    auto note = [&](const std::string& what, bool now, int frame) {
        if (now && first[what].frame < 0) first[what].frame = frame;
    };
    for (int f = 0; f < 60; ++f) {
        note("music falling", Db("Volume-Loop") < -0.01f, f);
        note("black", World::Find("Fader/Cover")->GetComponent<Image>()->color.w >= 1.0f, f);
        note("stinger", StingerPlaying(), f);
        note("fail scene", FailLoaded(), f);
        note("buttons off", !ButtonsOn(), f);
        note("camera off", !GameCameraOn(), f);
        note("reported", World::Logged("LevelFail_3"), f);
        w.Step(1);
    }
    EXPECT_EQ(first["music falling"].frame, 0);
    const int black = first["black"].frame;
    EXPECT_NEAR(black, 42, 1) << "0.7 s of fade";
    for (const char* step : {"stinger", "fail scene", "buttons off", "camera off", "reported"})
        EXPECT_EQ(first[step].frame, black) << step << ": in the frame the cover is black";
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the sequence leaves time alone";
    EXPECT_EQ(Count(World::Events(), "LevelFail_3"), 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Level3");
    EXPECT_TRUE(World::Find("Fader/Cover")->activeInHierarchy()) << "the level's cover stays black";
}

TEST(LevelFail, AContinueRevivesTheHeroWhereItFellAndResetsNothingElse) {
    Json extra = Json::array(
        {flow_test::Obj("Resettable", {{{"type", "TestResettable"}}}),
         flow_test::Obj(
             "Crate", {{{"type", "Rigidbody"}, {"mass", 1}}, {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}},
             {{"position", {3, 4, 0}}})});
    World w(AdFill::Fill, extra);
    ASSERT_TRUE(w.ok);
    w.Uncover();
    // A crate drops to the ground meanwhile: state a reload would undo.
    ASSERT_TRUE(w.DieOnTheSpikes());
    ASSERT_TRUE(w.WaitForFailDialog());
    // The knock-back of the last blow slides the hero on for a while; the
    // child looks at the dialog until it has come to rest.
    w.Seconds(5.0f);
    ASSERT_LT(glm::length(World::Player()->m_RigidBody->velocity()), 0.05f);
    const Vec3 fell = World::Player()->transform().position();
    ASSERT_GT(glm::length(fell - Vec3(0, 1, 0)), 3.0f) << "away from the level's start";
    const Vec3 crate = World::Find("Crate")->transform.position();
    ASSERT_LT(crate.y, 1.0f) << "the crate has fallen";
    ASSERT_TRUE(w.Tap("LevelFail/Board/Continue"));
    // The advertisement plays to its end; the continue follows behind a fade.
    int f = 0;
    while (FailLoaded() && f++ < 900) w.Step(1);
    ASSERT_FALSE(FailLoaded());
    w.Seconds(1.0f);
    PlayerHealth* health = Hero();
    EXPECT_FALSE(health->IsDead());
    EXPECT_EQ(health->m_CurrentHealth, 1) << "half of 3, in whole hit points";
    EXPECT_NEAR(DialogHealthHud::GetInstance()->m_Progress->fillAmount, 1.0f / 3.0f, 1e-6f);
    EXPECT_LT(glm::length(World::Player()->transform().position() - fell), 0.3f) << "where it fell";
    EXPECT_TRUE(ButtonsOn());
    EXPECT_TRUE(GameCameraOn());
    EXPECT_FALSE(World::Find("Fader/Cover")->activeInHierarchy()) << "the level is uncovered";
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), 0.0f) << "the music is back";
    // Nothing else was put back.
    EXPECT_EQ(World::Find("Resettable")->GetComponent<flow_test::TestResettable>()->resets, 0);
    EXPECT_LT(glm::length(World::Find("Crate")->transform.position() - crate), 0.01f);
    EXPECT_EQ(World::Find("Spikes")->GetComponent<flow_test::TestHazard>()->hits, 3);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Level3");
    // The hero plays on: it runs again, and the back key pauses again.
    Input::SetDeviceAxis("Horizontal", -1.0f);
    w.Seconds(0.5f);
    Input::SetDeviceAxis("Horizontal", 0.0f);
    EXPECT_LT(World::Player()->transform().position().x, fell.x - 1.0f);
    w.PressBack();
    EXPECT_TRUE(DialogPause::GetInstance()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The events of a continue watched to the end, in order.
    std::vector<std::string> events = World::Events();
    auto from = std::find(events.begin(), events.end(), "Fail_TryContinue_3");
    ASSERT_NE(from, events.end());
    EXPECT_EQ(
        std::vector<std::string>(from, events.end()),
        (std::vector<std::string>{"Fail_TryContinue_3", "Ad_Sh_RewardAfterFail", "Ad_OK_RewardAfterFail",
                                  "Fail_Continue_3", "Ad_Sk_RewardAfterFail"}));
}

TEST(LevelFail, AnAdvertisementThatCannotBeShownOnlyLogsAndBothButtonsStillWork) {
    World w(AdFill::Fail);
    ASSERT_TRUE(w.ok);
    w.Uncover();
    ASSERT_TRUE(w.DieOnTheSpikes());
    ASSERT_TRUE(w.WaitForFailDialog());
    LogCapture log;
    ASSERT_TRUE(w.Tap("LevelFail/Board/Continue"));
    w.Seconds(1.0f);
    EXPECT_TRUE(log.Contains("Failed to load ad"));
    EXPECT_TRUE(FailLoaded());
    EXPECT_TRUE(Hero()->IsDead());
    EXPECT_FALSE(World::Logged("Fail_Continue_3"));
    // The restart still works.
    ASSERT_TRUE(w.Tap("LevelFail/Board/Restart"));
    w.Seconds(1.0f);
    EXPECT_FALSE(FailLoaded());
    EXPECT_FALSE(Hero()->IsDead()) << "a new hero";
    EXPECT_EQ(Hero()->m_CurrentHealth, 3);
    EXPECT_TRUE(World::Logged("Fail_Restart_3"));
}

TEST(LevelFail, TheBackKeyRestartsAndARestartNeverComesBackFrozen) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    ASSERT_TRUE(w.DieOnTheSpikes());
    // A child pauses while the screen goes dark; the fail dialog comes all
    // the same, over the paused level.
    w.Step(5);
    w.PressBack();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(w.WaitForFailDialog());
    EXPECT_EQ(BackButtonManager::GetInstance()->IsRegistered(DialogPause::GetInstance()), true);
    w.PressBack();  // the fail dialog's entry is the last one: restart
    w.Seconds(1.0f);
    EXPECT_FALSE(FailLoaded());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(World::Logged("Fail_Restart_3"));
    const double t = Time::time();
    w.Seconds(0.5f);
    EXPECT_GT(Time::time(), t + 0.4) << "the new level runs";
    EXPECT_FALSE(DialogPause::GetInstance()->IsOpen());
}

namespace {
// A raccoon far off in the corner, where it never sees the hero.
Json FarRaccoon() { return Json::array({{{"template", "Enemy"}, {"name", "Raccoon"}, {"position", {-20, 0.5, 20}}}}); }
}  // namespace

TEST(LevelFail, TheRaccoonThatLastHurtTheHeroGoesWhenTheDialogOpensEvenIfASpikeKilledIt) {
    World w(AdFill::Fill, FarRaccoon());
    ASSERT_TRUE(w.ok);
    GameObject* raccoon = World::Find("Raccoon");
    ASSERT_NE(raccoon, nullptr);
    raccoon->GetComponent<DealDamage>()->Attack(World::Player()->gameObject(), 1, 0.0f, 0.0f);
    ASSERT_EQ(Hero()->m_CurrentHealth, 2);
    w.Seconds(1.0f);
    // The last blow from a damage volume, which deals without a dealer.
    Hero()->ReceiveDamage(2, nullptr);
    ASSERT_TRUE(Hero()->IsDead());
    w.Seconds(0.5f);
    EXPECT_NE(World::Find("Raccoon"), nullptr) << "not before the screen is black";
    w.Seconds(0.3f);
    EXPECT_TRUE(FailLoaded());
    EXPECT_EQ(World::Find("Raccoon"), nullptr) << "taken out with the fail dialog";
}

TEST(LevelFail, WithNoAttackerOrOneAlreadyGoneTheFailTakesNothingElse) {
    struct Case {
        bool hurtByRaccoon;
        bool raccoonGoneFirst;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        World w(AdFill::Fill, FarRaccoon());
        ASSERT_TRUE(w.ok);
        GameObject* raccoon = World::Find("Raccoon");
        if (c.hurtByRaccoon) raccoon->GetComponent<DealDamage>()->Attack(World::Player()->gameObject(), 1, 0, 0);
        if (c.raccoonGoneFirst) Destroy(raccoon);
        w.Step(2);
        const std::size_t objects = Engine::Get().GetScene("Level3")->RootObjects().size();
        Hero()->ReceiveDamage(3, nullptr);
        w.Seconds(1.0f);
        EXPECT_TRUE(FailLoaded());
        EXPECT_EQ(World::Find("Raccoon") != nullptr, !c.raccoonGoneFirst) << "an untouched raccoon stays";
        EXPECT_EQ(Engine::Get().GetScene("Level3")->RootObjects().size(), objects) << "nothing else is destroyed";
    }
}
