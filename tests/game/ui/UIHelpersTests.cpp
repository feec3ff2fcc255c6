// Button helpers: pointer-event entries and the press scales, driven by
// pointer events through the canvas as a finger gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenScale.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIHelpers.h"
#include "support/TestEngine.h"

namespace {
// Gives each test a small canvas with a Play button and a Coins panel holding a Buy button, and
// sends real pointer events at their centres. Play and Buy carry a PointerTrigger, which UIHelpers
// fills with entries; Coins has none on purpose, so it can serve as the tween's target or as a
// button that cannot be set up. Each Pointer call also runs one frame, which counts in the tests'
// timing.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        Screen::SetSize(1280, 720);
        te->RegisterScene("Menu",
                          Json::parse(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],
            "children":[
              {"name":"Play","components":[{"type":"RectTransform","anchoredPosition":[0,0],"sizeDelta":[300,300]},
                                           {"type":"Image"}]},
              {"name":"Coins","position":[0,0,0],"components":[{"type":"RectTransform","anchoredPosition":[500,300],
                 "sizeDelta":[300,160]}],
               "children":[{"name":"Buy","components":[{"type":"RectTransform","sizeDelta":[200,150]},
                                                       {"type":"Image"}]}]}
            ]}]})"));
        EXPECT_TRUE(te->LoadSceneNow("Menu"));
        play = FindGameObject("Canvas/Play");
        play->AddComponent<PointerTrigger>();
        coins = FindGameObject("Canvas/Coins");
        buy = FindGameObject("Canvas/Coins/Buy");
        buy->AddComponent<PointerTrigger>();
        te.Frames(1);
    }
    // The time scale is global, and the pause test sets it to 0; left so, it would freeze the
    // tests that follow.
    ~ButtonTest() override { Time::SetTimeScale(1.0f); }
    // A pointer event on the middle of an element, then one frame.
    void Pointer(PointerEvent::Type type, GameObject* at) {
        Vec2 ref = at->GetComponent<RectTransform>()->GetRect().Center();
        // The canvas is 1080 units high and the screen 720 pixels, so s is 2/3. Canvas y grows
        // upwards and pointer y downwards: the point (960, 540) becomes (640, 720 - 360) = (640,
        // 360).
        float s = 720.0f / 1080.0f;
        Input::PushPointer({type, 0, Vec2(ref.x * s, 720.0f - ref.y * s)});
        te.Frames(1);
    }
    static float Scale(GameObject* go) { return go->transform.localScale().x; }

    TestEngine te;
    GameObject* play = nullptr;
    GameObject* coins = nullptr;
    GameObject* buy = nullptr;
};
}  // namespace

TEST_F(ButtonTest, HoldingThePlayButtonShrinksItAndReleasingGrowsIt) {
    UIHelpers::SetUpButtonScales(play, 0.85f, 1.3f);
    Pointer(PointerEvent::Type::Down, play);  // the press frame
    EXPECT_FLOAT_EQ(Scale(play), 1.0f) << "the tween moves from the next frame";
    // Frames last 1/60 s, so the 0.15 s tween takes nine after the press frame. After eight it
    // must still be moving.
    te.Frames(8);
    EXPECT_GT(Scale(play), 0.85f);
    te.Frames(1);  // 0.15 s after the press
    EXPECT_EQ(play->transform.localScale(), Vec3(0.85f));
    TweenScale* t = play->GetComponent<TweenScale>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->method, Tweener::Method::EaseInOut);
    EXPECT_FLOAT_EQ(t->delay, 0.0f);
    EXPECT_FLOAT_EQ(t->duration, 0.15f);
    te.Frames(30);
    EXPECT_FLOAT_EQ(Scale(play), 0.85f) << "held, it stays small";

    Pointer(PointerEvent::Type::Up, play);
    te.Frames(9);
    // The release goes to the scale given for it, 1.3, not back to the original 1.
    EXPECT_EQ(play->transform.localScale(), Vec3(1.3f));
}

TEST_F(ButtonTest, AQuickReleaseTurnsThePressRoundHalfWay) {
    UIHelpers::SetUpButtonScales(play, 0.85f, 1.3f);
    Pointer(PointerEvent::Type::Down, play);
    te.Frames(3);
    float atRelease = Scale(play);
    // Makes sure the press is caught half way; with a finished tween the rest would not test a
    // turn.
    ASSERT_LT(atRelease, 1.0f);
    ASSERT_GT(atRelease, 0.85f);
    Pointer(PointerEvent::Type::Up, play);  // the release frame: the press tween goes on one more step
    float turned = Scale(play);
    TweenScale* t = play->GetComponent<TweenScale>();
    EXPECT_EQ(t->to, Vec3(1.3f));
    // The tolerance allows for the press tween's last step in the release frame, which may fall
    // after the starting scale was taken.
    EXPECT_NEAR(t->from.x, turned, 0.02f) << "the release starts from where the press had got to";
    // From there it grows without a jump back to 1 or down to 0.85.
    float last = turned;
    for (int i = 0; i < 9; ++i) {
        te.Frames(1);
        EXPECT_GE(Scale(play), last);
        // Nine steps from at least 0.85 to 1.3 average no more than 0.05 each, so smooth growth
        // stays below the limit, while leaping straight to 1.3 from below 1 would exceed 0.3.
        EXPECT_LT(Scale(play) - last, 0.15f) << "no jump";
        last = Scale(play);
    }
    EXPECT_FLOAT_EQ(Scale(play), 1.3f);
}

TEST_F(ButtonTest, TheTweenCanRunOnAnotherObject) {
    // The coin panel's buy button: entries on the button, the tween on its parent.
    UIHelpers::SetUpButtonScales(buy, coins, 1.0f, 1.1f);
    Pointer(PointerEvent::Type::Down, buy);
    Pointer(PointerEvent::Type::Up, buy);
    te.Frames(10);
    EXPECT_FLOAT_EQ(Scale(coins), 1.1f);
    // The button's own local scale stays 1; it is seen to grow only because its parent does.
    EXPECT_FLOAT_EQ(Scale(buy), 1.0f);
    EXPECT_EQ(buy->GetComponent<TweenScale>(), nullptr);
}

TEST_F(ButtonTest, PressScalesMoveWhileTheGameIsPaused) {
    UIHelpers::SetUpButtonScales(play, 0.85f, 1.0f);
    // With game time stopped, the press can reach 0.85 only if the tween runs on unscaled time.
    Time::SetTimeScale(0.0f);
    Pointer(PointerEvent::Type::Down, play);
    te.Frames(9);
    EXPECT_FLOAT_EQ(Scale(play), 0.85f);
}

TEST_F(ButtonTest, SetUpTwiceAddsASecondPairAndAButtonWithoutATriggerGetsNone) {
    auto* et = play->GetComponent<PointerTrigger>();
    UIHelpers::SetUpButtonScales(play, 0.85f, 1.0f);
    UIHelpers::SetUpButtonScales(play, 0.7f, 0.8f);
    // Each call appends a press entry and a release entry, so two calls make four and the first
    // pair keeps its place.
    ASSERT_EQ(et->EntryCount(), 4u);
    EXPECT_EQ(et->EntryAt(0).eventID, PointerTriggerType::PointerDown);
    EXPECT_EQ(et->EntryAt(1).eventID, PointerTriggerType::PointerUp);
    // Both pairs run; the later one has the last word.
    Pointer(PointerEvent::Type::Down, play);
    te.Frames(9);
    EXPECT_FLOAT_EQ(Scale(play), 0.7f);

    LogCapture log;
    // Keeps the expected warning out of the test output; the capture still receives it, as the
    // count below needs.
    Log::SetEcho(false);
    UIHelpers::SetUpButtonScales(coins, 0.85f, 1.0f);
    Log::SetEcho(true);
    EXPECT_EQ(coins->GetComponent<PointerTrigger>(), nullptr) << "the trigger is not added";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(ButtonTest, AddEventTriggerAppendsAnEntryOfTheGivenKind) {
    auto* et = play->GetComponent<PointerTrigger>();
    std::vector<std::string> ran;
    UIHelpers::AddEventTrigger(
        et, [&] { ran.push_back("down"); }, PointerTriggerType::PointerDown);
    UIHelpers::AddEventTrigger(
        et, [&] { ran.push_back("click"); }, PointerTriggerType::PointerClick);
    UIHelpers::AddEventTrigger(
        et, [&] { ran.push_back("click 2"); }, PointerTriggerType::PointerClick);
    EXPECT_EQ(et->EntryCount(), 3u) << "existing entries stay";
    Pointer(PointerEvent::Type::Down, play);
    Pointer(PointerEvent::Type::Up, play);
    // The release runs both click entries in the order they were added, after the press has run
    // its own.
    EXPECT_EQ(ran, (std::vector<std::string>{"down", "click", "click 2"}));
    // With no trigger there is nothing to inspect afterwards; the call just has to return.
    UIHelpers::AddEventTrigger(
        nullptr, [] {}, PointerTriggerType::PointerUp);
}
