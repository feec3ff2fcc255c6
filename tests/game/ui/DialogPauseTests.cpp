// The pause dialog of a level, pressed as a child presses it: game time
// stops while it is open and its slides run on real time; every way out
// lets time run again before the scene changes.
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/LevelFlowWorld.h"
#include "game/player/PlayerHealth.h"
#include "game/ui/DialogPause.h"
#include "game/ui/DialogSettings.h"

using flow_test::World;

namespace {
DialogPause* Pause() { return DialogPause::GetInstance(); }
GameObject* Panel() { return World::Find("LevelFlow/Canvas/Panel"); }
float PanelY() { return Panel()->GetComponent<RectTransform>()->anchoredPosition.y; }
const char* kPauseButton = "LevelFlow/Canvas/PauseButton";
const char* kResume = "LevelFlow/Canvas/Panel/Board/Resume";
const char* kRestart = "LevelFlow/Canvas/Panel/Board/Restart";
const char* kMenu = "LevelFlow/Canvas/Panel/Board/Menu";
}  // namespace

TEST(PauseDialog, TheBackKeyFreezesGameTimeWhileThePanelSlidesOnRealTimeAndAgainResumes) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    Input::SetDeviceAxis("Horizontal", 1.0f);  // the hero runs, and the stick stays held
    w.Seconds(0.5f);
    w.PressBack();
    EXPECT_TRUE(Pause()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Panel()->activeSelf());
    const double t = Time::time();
    const Vec3 at = World::Player()->transform().position();
    const float y0 = PanelY();
    w.Step(20);
    EXPECT_LT(PanelY(), y0) << "sliding down while time stands";
    w.Step(30);
    EXPECT_FLOAT_EQ(PanelY(), 0.0f);
    EXPECT_EQ(Time::time(), t) << "game time stopped";
    EXPECT_LT(glm::length(World::Player()->transform().position() - at), 1e-4f) << "the hero stopped";
    w.PressBack();
    EXPECT_FALSE(Pause()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    w.Step(20);
    EXPECT_TRUE(Panel()->activeSelf()) << "still sliding out";
    w.Step(30);
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_FLOAT_EQ(PanelY(), 1080.0f);
    EXPECT_GT(World::Player()->transform().position().x, at.x + 1.0f) << "running again";
    // The key opens it again: its entry went back to opening.
    w.PressBack();
    EXPECT_TRUE(Pause()->IsOpen());
    Input::SetDeviceAxis("Horizontal", 0.0f);
}

TEST(PauseDialog, ThePauseAndResumeButtons) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    ASSERT_TRUE(w.Tap(kPauseButton));
    EXPECT_TRUE(Pause()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(BackButtonManager::GetInstance()->Count(), 1u) << "one entry, now the closing one";
    w.Step(45);
    ASSERT_TRUE(w.Tap(kResume));
    EXPECT_FALSE(Pause()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(PauseDialog, EveryWayOutLetsTimeRunBeforeTheSceneChanges) {
    // Restart and menu leave behind a fade: time stays stopped until the
    // screen is black, then runs before the load.
    struct Case {
        const char* button;
        const char* scene;
    } cases[] = {{kRestart, "Level3"}, {kMenu, "Menu"}};
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(w.ok);
        w.Uncover();
        // A mark on this level's hero, which a fresh level does not carry.
        World::Player()->gameObject()->GetComponent<PlayerHealth>()->m_CurrentHealth = 2;
        ASSERT_TRUE(w.Tap(kPauseButton));
        w.Step(45);
        ASSERT_TRUE(w.Tap(c.button));
        EXPECT_EQ(Time::timeScale(), 0.0f) << c.button << ": still paused while the screen darkens";
        EXPECT_FALSE(BackButtonManager::GetInstance()->IsRegistered(Pause())) << c.button;
        w.Step(40);
        EXPECT_EQ(Time::timeScale(), 0.0f) << c.button;
        w.Step(5);
        EXPECT_EQ(Time::timeScale(), 1.0f) << c.button;
        EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene) << c.button;
        const double t = Time::time();
        w.Seconds(0.5f);
        EXPECT_GT(Time::time(), t + 0.4) << c.button << ": the new scene runs";
        if (std::string(c.scene) == "Level3") {
            EXPECT_EQ(World::Player()->gameObject()->GetComponent<PlayerHealth>()->m_CurrentHealth, 3)
                << "a new level";
            EXPECT_FALSE(Pause()->IsOpen());
        }
    }
}

TEST(PauseDialog, ResumingWithTheDrawerOpenFoldsItSoTheBackKeyPausesAgain) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    ASSERT_TRUE(w.Tap(kPauseButton));
    w.Step(45);
    ASSERT_TRUE(w.Tap("LevelFlow/Canvas/Panel/Board/Settings/SettingsButton"));
    w.Step(35);
    ASSERT_TRUE(DialogSettings::GetInstance()->m_IsOpened);
    ASSERT_TRUE(w.Tap(kResume));
    EXPECT_FALSE(DialogSettings::GetInstance()->m_IsOpened);
    EXPECT_FALSE(BackButtonManager::GetInstance()->IsRegistered(DialogSettings::GetInstance()));
    w.Step(45);
    w.PressBack();
    EXPECT_TRUE(Pause()->IsOpen()) << "the first press pauses, not a hidden drawer";
}
