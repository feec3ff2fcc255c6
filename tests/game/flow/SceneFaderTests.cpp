// Every game scene opens under its own fader: black in the first frame,
// uncovered 1 s + 0.7 s later, with the cover over every other canvas.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/flow/Fader.h"
#include "support/TestEngine.h"

namespace {
// The fader among the scene's own objects (the last one in the file).
Fader* SceneFader(const std::string& scene) {
    Scene* s = Engine::Get().GetScene(scene);
    if (!s) return nullptr;
    // Only the components of root objects are looked at, so a fader placed on a child would not be
    // found and the result would be null.
    for (GameObject* root : s->RootObjects())
        if (auto* f = root->GetComponent<Fader>()) return f;
    return nullptr;
}

int HighestOtherSortOrder(const Fader* fader) {
    // The start value lies far below the sort orders in use, so a scene whose only canvas is the
    // fader's still passes the comparison.
    int highest = -1000000;
    for (Canvas* c : FindObjectsOfType<Canvas>(true))
        if (c->gameObject() != fader->gameObject()) highest = std::max(highest, c->sortOrder);
    return highest;
}
}  // namespace

TEST(SceneFaders, EverySceneOpensBlackAndIsUncoveredAfterTheFade) {
    for (std::string name :
         {"Menu", "Intro", "Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8",
          "Level9", "Level10", "LevelFinish", "LevelFail", "Sandbox"}) {
        SCOPED_TRACE(name);
        TestEngine te;
        LogCapture log;
        ASSERT_TRUE(te->LoadSceneNow(name));
        te.Frames(1);
        Fader* fader = SceneFader(name);
        ASSERT_NE(fader, nullptr);
        GameObject* cover = fader->m_Image.Get();
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(cover->activeInHierarchy());
        EXPECT_EQ(cover->GetComponent<Image>()->color, Color(0, 0, 0, 1));
        EXPECT_GT(fader->gameObject()->GetComponent<Canvas>()->sortOrder, HighestOtherSortOrder(fader))
            << "the cover is drawn over everything else in the scene";

        // At 60 frames a second the wait and the fade take 1.7 s, or 102 frames. After 101 frames
        // (1.683 s) some black must remain; two more make 103 (1.717 s) and the cover must be off.
        // A change to either duration in the fader breaks this pair of checks.
        te.Frames(101);  // 1.7 s after the first frame
        EXPECT_GT(cover->GetComponent<Image>()->color.w, 0.0f);
        te.Frames(2);
        EXPECT_FALSE(cover->activeInHierarchy()) << "gone after 1 s and its 0.7 s fade";
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST(SceneFaders, OverlayScenesCoverTheLevelsFader) {
    // The finish and fail overlays come over a level whose cover may still be
    // up: theirs are drawn above it.
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Level1"));
    // Additive loading keeps Level1 in place, so three faders exist at once and their sort orders
    // can be compared.
    ASSERT_TRUE(te->LoadSceneNow("LevelFail", LoadSceneMode::Additive));
    ASSERT_TRUE(te->LoadSceneNow("LevelFinish", LoadSceneMode::Additive));
    int level = SceneFader("Level1")->gameObject()->GetComponent<Canvas>()->sortOrder;
    EXPECT_GT(SceneFader("LevelFail")->gameObject()->GetComponent<Canvas>()->sortOrder, level);
    EXPECT_GT(SceneFader("LevelFinish")->gameObject()->GetComponent<Canvas>()->sortOrder, level);
    EXPECT_EQ(Fader::GetInstance(), SceneFader("Level1")) << "the level's own fader is the one found first";
}

TEST(SceneFaders, PreloaderOpensBlackAndTheMenuOpensOnItsOwnFader) {
    TestEngine te;
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    te.Frames(1);
    Fader* first = SceneFader("Preloader");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Image->GetComponent<Image>()->color, Color(0, 0, 0, 1));
    // The menu is asked for after half a second and arrives a frame later, so at 0.55 s it has run
    // for a few frames at most. That is well inside the 1 s its cover stays fully black. The
    // Preloader's fader is not touched from here on, as its scene has been replaced.
    te.Seconds(0.55);
    ASSERT_EQ(te->ActiveSceneName(), "Menu");
    Fader* menu = SceneFader("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->m_Image->activeSelf());
    EXPECT_EQ(menu->m_Image->GetComponent<Image>()->color, Color(0, 0, 0, 1));
    // Just over the 1.7 s of wait and fade, counted from the menu's own opening and not from the
    // start of the game.
    te.Seconds(1.75);
    EXPECT_FALSE(menu->m_Image->activeSelf());
}
