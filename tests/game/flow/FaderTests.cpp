// The screen fader: every scene opens black and uncovers itself; fades
// hand over the next step as a callback that runs once, or never for a
// fade that another one replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "game/flow/Fader.h"
#include "support/TestEngine.h"

namespace {
// A scene with the game's fader template and a full-screen button under it.
class FaderTest : public ::testing::Test {
protected:
    FaderTest() {
        Screen::SetSize(1280, 720);
        Load("Room");
    }
    // The time scale is global state. One test sets it to 0, and without this reset the tests
    // after it would start paused.
    ~FaderTest() override { Time::SetTimeScale(1.0f); }
    // The button's anchors span the whole canvas with no size offset, so it lies under the middle
    // of the screen and catches the touch whenever the cover does not.
    void Load(const std::string& name) {
        te->RegisterScene(name, Json::parse(R"({"objects":[
            {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
              {"name":"Button","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],
                                              "sizeDelta":[0,0]},{"type":"Image"}]}]},
            {"template":"Fader"}]})"));
        ASSERT_TRUE(te->LoadSceneNow(name));
        // The fader belongs to the scene just loaded, so these pointers have to be fetched again
        // after each load.
        fader = Fader::GetInstance();
        ASSERT_NE(fader, nullptr);
        cover = fader->m_Image.Get();
        ASSERT_NE(cover, nullptr);
        image = cover->GetComponent<Image>();
    }
    float Alpha() const { return image->color.w; }
    // What a touch in the middle of the screen lands on.
    GameObject* UnderTouch() const {
        return te.engine().GetSystem<CanvasSystem>()->Raycast(RectTransform::CanvasRect().Center());
    }

    // Mutable so that the const `UnderTouch` can still reach the engine.
    mutable TestEngine te;
    Fader* fader = nullptr;
    GameObject* cover = nullptr;
    Image* image = nullptr;
};
}  // namespace

// Frames last 1/60 s, so the 1 s wait and the 0.7 s fade end at frame 102. The checks fall at
// frames 1, 60, 81 (halfway, alpha 0.5), 101 (not quite clear) and 104.
TEST_F(FaderTest, ASceneStartsBlackWaitsOneSecondAndIsClearAfterOnePointSeven) {
    te.Frames(1);
    EXPECT_TRUE(cover->activeInHierarchy());
    EXPECT_EQ(image->color, Color(0, 0, 0, 1)) << "opaque black in the first frame";
    EXPECT_EQ(UnderTouch(), cover) << "the cover takes touches while it is up";

    te.Frames(59);  // 1 s after the start: the fade has not begun
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    te.Frames(21);  // 0.35 s into the 0.7 s fade
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
    EXPECT_TRUE(cover->activeSelf());
    te.Frames(20);  // 1.68 s
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_TRUE(cover->activeSelf());
    te.Frames(3);  // 1.7 s and a frame's slack
    EXPECT_FALSE(cover->activeSelf()) << "fully visible 1.7 s after the start";
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(UnderTouch(), FindGameObject("Canvas/Button")) << "touches reach the scene again";
}

TEST_F(FaderTest, TheCoverIsAlreadyInactiveWhenTheFadeOutCallbackRuns) {
    te.Seconds(2.0);
    fader->FadeIn();
    te.Seconds(1.0);
    ASSERT_TRUE(cover->activeSelf());
    ASSERT_FLOAT_EQ(Alpha(), 1.0f) << "a fade-in leaves the cover up and opaque";
    int calls = 0;
    // Starts as true so that a callback that never ran could not pass for one that saw the cover
    // hidden.
    bool activeInCallback = true;
    fader->FadeOut([&] {
        ++calls;
        activeInCallback = cover->activeSelf();
    });
    // The 0.7 s fade is still running at 0.6 s and over at 0.8 s, so the call has to fall between
    // the two checks.
    te.Seconds(0.6);
    EXPECT_EQ(calls, 0);
    te.Seconds(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(activeInCallback);
    te.Seconds(1.0);
    EXPECT_EQ(calls, 1) << "once per completed fade";
}

TEST_F(FaderTest, FadeInCoversFromTheCurrentShadeAndCallsBackOnceOpaque) {
    te.Seconds(2.0);
    ASSERT_FALSE(cover->activeSelf());
    std::vector<float> alphaAtCall;
    fader->FadeIn([&] { alphaAtCall.push_back(Alpha()); });
    EXPECT_TRUE(cover->activeSelf()) << "activated at once";
    // The cover takes touches from the moment it is activated, while it is still fully
    // transparent.
    EXPECT_EQ(UnderTouch(), cover);
    te.Frames(21);
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
    EXPECT_TRUE(alphaAtCall.empty());
    // 21 + 22 = 43 frames are 0.717 s, just past the 0.7 s fade. The single recorded alpha of 1
    // shows both that the callback ran once and that it waited for full cover.
    te.Frames(22);
    EXPECT_EQ(alphaAtCall, std::vector<float>{1.0f});
    te.Seconds(2.0);
    EXPECT_TRUE(cover->activeSelf()) << "stays up until the next fade-out or scene load";
    EXPECT_EQ(alphaAtCall.size(), 1u);
}

TEST_F(FaderTest, AFadeReplacedBeforeItEndsNeverCallsBackAndTheNextStartsFromTheCurrentShade) {
    te.Seconds(2.0);
    fader->FadeIn();
    te.Seconds(1.0);
    std::vector<std::string> calls;
    fader->FadeOut([&] { calls.push_back("out"); });
    te.Frames(21);
    float shade = Alpha();
    ASSERT_NEAR(shade, 0.5f, 0.03f);
    fader->FadeIn([&] { calls.push_back("in"); });
    te.Frames(1);
    // The new fade spreads the remaining distance over its full 0.7 s, or 42 frames. From 0.5 the
    // first frame adds 0.5 / 42, about 0.012, whereas a restart from either end would be off by
    // nearly half.
    EXPECT_NEAR(Alpha(), shade + (1.0f - shade) / 42.0f, 0.01f) << "no jump back to either end";
    // Long enough for the replaced fade-out to have ended as well, so a leftover callback or a
    // hidden cover would show up.
    te.Seconds(1.5);
    EXPECT_EQ(calls, std::vector<std::string>{"in"});
    EXPECT_TRUE(cover->activeSelf()) << "the replaced fade-out must not hide the cover";
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(FaderTest, FadesRunWhileTheGameIsPaused) {
    Time::SetTimeScale(0.0f);
    // 103 frames are 1.717 s, just past the opening's 1.7 s. With the time scale at 0, a fade on
    // game time would not have moved at all.
    te.Frames(103);
    EXPECT_FALSE(cover->activeSelf()) << "the opening fade uses real time";
    int calls = 0;
    fader->FadeIn([&] { ++calls; });
    te.Frames(43);
    EXPECT_EQ(calls, 1);
}

TEST_F(FaderTest, AfterAFadeInTheNextSceneOpensBlackOnItsOwnFader) {
    te.Seconds(2.0);
    fader->FadeIn([] { SceneManager::LoadScene("Next"); });
    // Registered after the fade has started, which is early enough because the callback asks for
    // the scene only once the 0.7 s are over.
    te->RegisterScene("Next", Json::parse(R"({"objects":[{"template":"Fader"}]})"));
    // Ends about 0.05 s after the switch, well inside the new fader's own 1 s of black, so its
    // cover must still be opaque.
    te.Seconds(0.75);
    ASSERT_EQ(te->ActiveSceneName(), "Next");
    Fader* next = Fader::GetInstance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, fader) << "the old scene's fader is gone; the new one is found";
    Image* nextImage = next->m_Image->GetComponent<Image>();
    EXPECT_TRUE(next->m_Image->activeSelf());
    EXPECT_EQ(nextImage->color, Color(0, 0, 0, 1));
    te.Seconds(1.75);
    EXPECT_FALSE(next->m_Image->activeSelf());
}

TEST_F(FaderTest, AFaderWithoutACoverSaysSoAndStillRunsTheNextStep) {
    te->RegisterScene("Broken", Json::parse(R"({"objects":[{"name":"F","components":[{"type":"Fader"}]}]})"));
    LogCapture log;
    // The error is expected here, so it is kept out of the console; the capture still sees it.
    Log::SetEcho(false);
    ASSERT_TRUE(te->LoadSceneNow("Broken"));
    Fader* broken = Fader::GetInstance();
    int calls = 0;
    broken->FadeIn([&] { ++calls; });
    broken->FadeOut(0.5f, [&] { ++calls; });
    // Two frames are far less than the 0.5 s asked for: without a cover the callbacks do not wait
    // out the fade. Skipping them instead would leave the game stuck before its next step.
    te.Frames(2);
    Log::SetEcho(true);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Fader has no cover image (m_Image)"));
}
