/*
 * Checks how scenes change through the level manager and what its class-wide scene name and level
 * number read afterwards. A scene is first put in place at once with LoadSceneNow; calls made on
 * the manager are then given a frame or two before the active scene is read. Since the name and
 * number belong to the class and not to one object, they are compared with the engine's own view,
 * and the two may rightly differ. The start-up cases read the log instead, so their capture is
 * opened before the engine.
 */
#include "engine/core/Json.h"
#include "game/flow/LevelManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/flow/Preloader.h"
#include "engine/core/Reflection.h"
#include "support/TestEngine.h"

namespace {
// Each test's engine is a run of its own: the class-wide state starts fresh.
class LevelManagerTest : public ::testing::Test {};

// Moves its object out of the scene's reach on creation, so a Preloader component placed beside it
// goes on running where it would otherwise end with its scene.
struct KeepAlive : Component {
    void OnCreate() override { DontDestroyOnLoad(gameObject()); }
};
HH_COMPONENT(KeepAlive);
}  // namespace

TEST_F(LevelManagerTest, StartUpOpensTheMenuAfterHalfASecond) {
    LogCapture log;
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    EXPECT_EQ(LevelManager::m_SceneName.Get(), "Preloader");
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 0);
    te.Frames(1);
    EXPECT_TRUE(log.Contains("start"));
    EXPECT_FALSE(log.Contains("Loading Menu"));
    te.Seconds(0.5);
    EXPECT_TRUE(log.Contains("Loading Menu"));
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "Menu");
    // The manager survived the load; the level number is untouched until a level is chosen.
    ASSERT_NE(LevelManager::GetInstance(), nullptr);
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 0);
    // The active scene is Menu by now, yet the class-wide name still reads Preloader: the
    // start-up's own way into the menu does not update it.
    EXPECT_EQ(LevelManager::m_SceneName.Get(), "Preloader");
    te.Seconds(3);
    EXPECT_FALSE(log.Contains("opening again"));  // the routine ended with its object
}

TEST_F(LevelManagerTest, SurvivingPreloaderAsksAgainOnceWhenTheMenuNeverArrives) {
    LogCapture log;
    // The capture still records while the echo is off. The switch is class-wide, so it has to be
    // turned back on for the tests that follow.
    Log::SetEcho(false);
    TestEngine te;
    te->RegisterScene("Preloader", Json::parse(R"({"objects":[
        {"name":"Start","components":[{"type":"KeepAlive"},{"type":"Preloader"}]}]})"));
    // No component is registered as NoSuchType, so this scene cannot be loaded and Preloader stays
    // the active one.
    te->RegisterScene("Menu", Json::parse(R"({"objects":[{"name":"X","components":[{"type":"NoSuchType"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    te.Seconds(3);
    Log::SetEcho(true);
    EXPECT_EQ(te->ActiveSceneName(), "Preloader");
    auto texts = log.Texts();
    // The count compares whole messages, so the text must match exactly. Counting again after
    // three more seconds shows that the retry does not repeat.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "opening again"), 1);
    te.Seconds(3);
    texts = log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "opening again"), 1);
}

TEST_F(LevelManagerTest, SceneChangesFollowTheClassState) {
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    LevelManager* lm = LevelManager::GetInstance();
    ASSERT_NE(lm, nullptr);

    lm->LoadScene(4);
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "Level4");
    EXPECT_EQ(lm->GetLevelIndex(), 4);
    EXPECT_EQ(lm->GetLevelName(), "Level4");

    // Level 1 goes through the intro; the number waits for the intro's own LoadScene(1).
    lm->LoadIntro();
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "Intro");
    EXPECT_EQ(lm->GetLevelIndex(), 4);
    // The number still says 4 here, so a restart that built its scene name from the number would
    // open Level4 instead of staying in the intro.
    lm->RestartLevel();
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "Intro");

    lm->LoadMenu();
    te.Frames(1);
    lm->RestartLevel();
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "Menu");
    EXPECT_EQ(lm->GetLevelIndex(), 4);

    // Both sides of the upper limit: from 9 a next level exists and opens Level10, and from 10
    // there is none.
    lm->LoadScene(9);
    te.Frames(1);
    EXPECT_TRUE(lm->CanLoadNextLevel());
    lm->LoadNextLevel();
    te.Frames(1);
    EXPECT_EQ(te->ActiveSceneName(), "Level10");
    EXPECT_FALSE(lm->CanLoadNextLevel());
    // Only the persistent manager is left of all that: level scenes' own managers changed nothing.
    EXPECT_EQ(LevelManager::m_SceneName.Get(), "Level10");
}

TEST_F(LevelManagerTest, OverlaysAreAddedAndRemovedByName) {
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    LevelManager* lm = LevelManager::GetInstance();
    lm->LoadScene(2);
    te.Frames(1);
    lm->LoadFinishScene();
    te.Frames(1);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("LevelFinish"));
    // The overlay is loaded beside the level, which stays the active scene.
    EXPECT_EQ(te->ActiveSceneName(), "Level2");
    lm->UnloadFinishScene();
    te.Frames(2);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("LevelFinish"));
    // A single load replaces an overlay that was never unloaded.
    lm->LoadFailScene();
    te.Frames(1);
    EXPECT_TRUE(SceneManager::IsSceneLoaded("LevelFail"));
    lm->RestartLevel();
    te.Frames(1);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("LevelFail"));
    EXPECT_EQ(te->ActiveSceneName(), "Level2");
}

TEST_F(LevelManagerTest, LevelOpenedDirectlyTakesItsNumberFromTheSceneName) {
    struct Case {
        const char* scene;
        int index;
        bool logsName;
    };
    // Level10 shows that the whole number is read, not one digit, and Menu that a name without a
    // number gives 0.
    for (Case c : {Case{"Level7", 7, true}, Case{"Level10", 10, true}, Case{"Menu", 0, false}}) {
        LogCapture log;
        TestEngine te;
        te->RegisterScene("Menu", Json::parse(R"({"objects":[{"name":"LM","components":[{"type":"LevelManager"}]}]})"));
        ASSERT_TRUE(te->LoadSceneNow(c.scene));
        EXPECT_EQ(LevelManager::m_LevelIndex.Get(), c.index) << c.scene;
        EXPECT_EQ(LevelManager::m_SceneName.Get(), c.scene);
        EXPECT_EQ(log.Contains(c.scene), c.logsName) << c.scene;
    }
}

TEST_F(LevelManagerTest, SecondManagerChangesNothingAndSurvives) {
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    te.Frames(1);
    LevelManager* first = LevelManager::GetInstance();
    first->LoadScene(3);
    te.Frames(1);
    // Level3 holds its own LevelManager: the class state stays as the first one left it.
    EXPECT_EQ(LevelManager::m_SceneName.Get(), "Level3");
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 3);
    auto all = FindObjectsOfType<LevelManager>();
    // One manager came with Preloader and one with Level3. Both end up in the persistent scene, so
    // code that searches by type finds two, while GetInstance keeps returning the first.
    EXPECT_EQ(all.size(), 2u);
    for (auto* lm : all) EXPECT_TRUE(lm->gameObject()->scene()->IsPersistent());
    EXPECT_EQ(LevelManager::GetInstance(), first);
}
