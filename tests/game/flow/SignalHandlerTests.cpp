// The cut-scene's signal receivers, called as the timeline's signals call
// them, and the intro's way into level 1.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalHandler.h"
#include "support/TestEngine.h"

namespace {
// Compares each axis with a small tolerance, because world positions worked out through a rotated
// parent carry rounding errors.
void ExpectVec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Starts at -1, which no cover's alpha takes, so a load that was never noticed fails the check. It
// is a global because the watch goes away with the intro before the test reads the result.
float g_AlphaWhenAsked = -1.0f;
// Records the cover's alpha once, at the end of the first frame in which the level manager already
// names Level1. This works because the name changes when the load is asked for, while the intro's
// objects are still there.
struct CoverWatch : Component {
    Image* cover = nullptr;
    bool seen = false;
    void OnLateFrame() override {
        if (!seen && LevelManager::m_SceneName.Get() == "Level1") {
            seen = true;
            g_AlphaWhenAsked = cover->color.w;
        }
    }
};

// The game's start scene (its long-lived managers survive), then a small
// intro in place of the one the timeline will drive.
class IntroTest : public ::testing::Test {
protected:
    IntroTest() {
        // Preloader has to come first, since the intro uses the managers that survive it. No frame
        // runs in this constructor, so each test begins before the intro's first frame.
        EXPECT_TRUE(te->LoadSceneNow("Preloader"));
        te->RegisterScene("Intro", Json::parse(R"({"objects":[
            {"name":"Racoon","position":[10,0,0],"children":[
              {"name":"Hand","position":[0,1,0],"rotation":[0,90,0]}]},
            {"name":"Stage","position":[0,0,5],"children":[{"name":"Hat","position":[1,2,3]}]},
            {"name":"Director","components":[{"type":"SignalHandler","m_Hat":"Stage/Hat",
              "m_RacoonHand":"Racoon/Hand","m_UpperRacoonPosition":[3,4,5]}]},
            {"template":"Fader"}]})"));
        te->RegisterScene("Level1", Json::parse(R"({"objects":[{"template":"Fader"}]})"));
        EXPECT_TRUE(te->LoadSceneNow("Intro"));
        signals = FindObjectOfType<SignalHandler>();
    }
    TestEngine te;
    SignalHandler* signals = nullptr;
};
}  // namespace

TEST_F(IntroTest, TheCutSceneMusicStartsBeforeTheFirstFrame) {
    AudioSource* music = FindGameObject("MusicManager/30")->GetComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isPlaying());
    te.Frames(1);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(IntroTest, PropSignalsMoveHideAndHandOverTheHat) {
    ASSERT_NE(signals, nullptr);
    GameObject* racoon = FindGameObject("Racoon");
    signals->MoveUpperRacoon(racoon);
    ExpectVec(racoon->transform.position(), Vec3(3, 4, 5));

    // The pointer is taken before the pick, because the hat leaves Stage and this path then no
    // longer finds it.
    Transform* hat = &FindGameObject("Stage/Hat")->transform;
    Vec3 before = hat->position();
    signals->PickHat();
    EXPECT_EQ(hat->parent(), &FindGameObject("Racoon/Hand")->transform);
    // The hat keeps its world position, Stage's (0, 0, 5) plus (1, 2, 3), which is (1, 2, 8),
    // although the hand is turned by 90 degrees. Moving the racoon from (3, 4, 5) to the origin
    // then takes it to (-2, -2, 3).
    ExpectVec(hat->position(), before);
    racoon->transform.SetPosition(Vec3(0, 0, 0));
    ExpectVec(hat->position(), before - Vec3(3, 4, 5));  // the hat follows the hand from then on

    signals->DeactivateObject(racoon);
    EXPECT_FALSE(racoon->activeSelf());
    // A signal with no object must be accepted; the check is simply that the call returns.
    signals->DeactivateObject(nullptr);
}

TEST_F(IntroTest, FadeSignalsDriveTheScenesFader) {
    te.Seconds(2.0);
    Fader* fader = Fader::GetInstance();
    GameObject* cover = fader->m_Image.Get();
    ASSERT_FALSE(cover->activeSelf());
    signals->FadeIn();
    te.Seconds(0.8);
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_FLOAT_EQ(cover->GetComponent<Image>()->color.w, 1.0f);
    signals->FadeOut();
    // Unlike a scene's opening, a fade-out by signal has no 1 s wait before it, so 0.8 s is enough
    // for the 0.7 s fade.
    te.Seconds(0.8);
    EXPECT_FALSE(cover->activeSelf());
}

TEST_F(IntroTest, FadeInToLevelLoadsLevelOneOnlyOnceTheScreenIsBlack) {
    te.Seconds(2.0);
    Image* cover = Fader::GetInstance()->m_Image->GetComponent<Image>();
    // Looks at the end of every frame of the intro: the level is asked for
    // (the level manager names it at once) only with the cover opaque.
    auto* watch = FindGameObject("Director")->AddComponent<CoverWatch>();
    watch->cover = cover;
    signals->FadeInToLevel();
    int frames = 0;
    // The limit of 120 frames ends the loop if the level never comes. The expected count is 0.7 s
    // times 60 frames, which is 42.
    while (te->ActiveSceneName() == "Intro" && frames < 120) {
        te.Frames(1);
        ++frames;
    }
    EXPECT_EQ(te->ActiveSceneName(), "Level1");
    EXPECT_EQ(frames, 42) << "asked for in the frame the 0.7 s fade ends";
    EXPECT_EQ(g_AlphaWhenAsked, 1.0f);
    EXPECT_EQ(LevelManager::m_LevelIndex.Get(), 1);
    EXPECT_EQ(LevelManager::m_SceneName.Get(), "Level1");
}
