// The UI tween kinds: what each drives, where each starts from, their
// restarts and callbacks, and ResetTween.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tweens/ResetTween.h"
#include "game/tweens/TweenAnchorPosition.h"
#include "game/tweens/TweenFillAmount.h"
#include "game/tweens/TweenLocalPosition.h"
#include "game/tweens/TweenRectWidth.h"
#include "game/tweens/TweenTextColor.h"
#include "game/tweens/TweenTextNumber.h"
#include "game/tweens/TweenUIArrayColor.h"
#include "support/TestEngine.h"

namespace {
// Slack for values that pass through mixing or easing. Where a run has ended and the target itself
// must be stored, most checks use exact equality instead.
constexpr float kEps = 1e-3f;

// Compares component by component with non-fatal checks, so a wrong colour reports each channel
// that is off, by index, instead of stopping at the first. A Color can be passed because it is
// accepted as a Vec4.
void ExpectNear(const Vec4& a, const Vec4& b, float eps = kEps) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], eps) << "component " << i;
}

class TweenKinds : public ::testing::Test {
protected:
    // The four children differ in what a tween can find on them: Panel has an Image, Label a Text,
    // Both has the two together, and Bare has neither and no RectTransform either. The numbers in
    // the scene are the starting values the tests expect back, such as the anchored position
    // (0,1080) and the fill of 0.25.
    TweenKinds() {
        Screen::SetSize(1280, 720);
        te->RegisterScene("UI", Json::parse(R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],
            "children":[
              {"name":"Panel","components":[{"type":"RectTransform","anchoredPosition":[0,1080],"sizeDelta":[400,300]},
                                            {"type":"Image","color":[1,0,0,1],"fillAmount":0.25}]},
              {"name":"Label","components":[{"type":"RectTransform"},{"type":"Text","text":"x","color":[0,1,0,1]}]},
              {"name":"Both","components":[{"type":"RectTransform"},{"type":"Image","color":[0,0,1,1]},
                                           {"type":"Text","color":[1,1,0,1]}]},
              {"name":"Bare"}
            ]}]})"));
        // Non-fatal on purpose: the fatal ASSERT macros return from the function, which a
        // constructor does not allow. The lookups below need the scene to be loaded already.
        EXPECT_TRUE(te->LoadSceneNow("UI"));
        panel = FindGameObject("Canvas/Panel");
        label = FindGameObject("Canvas/Label");
        both = FindGameObject("Canvas/Both");
        bare = FindGameObject("Canvas/Bare");
    }
    // The time scale is static state shared by the whole test program. A test that leaves it at 0
    // would otherwise stop game time for the tests that run after it.
    ~TweenKinds() override { Time::SetTimeScale(1.0f); }

    // Declared before the object pointers and owner of the engine they point into. The pointers do
    // not own anything, so a test that needs a second scene loads it additively to keep these
    // objects alive.
    TestEngine te;
    GameObject* panel = nullptr;
    GameObject* label = nullptr;
    GameObject* both = nullptr;
    GameObject* bare = nullptr;
};
}  // namespace

// Each kind started from the current value: half-way is the straight mix of
// from and to, the end is exact, and a second start while it runs turns it
// from wherever it has got to.
TEST_F(TweenKinds, EachKindRunsFromTheCurrentValueAndRestartsFromWhereItIs) {
    // One row per kind. `begin` starts a run towards goal1 when its second argument is non-zero
    // and towards goal0 otherwise; `read` returns the driven values as a flat list in the same
    // order as `start`, `goal0` and `goal1`. In these rows goal0 equals start, so turning back
    // means returning to the scene's own value.
    struct Case {
        const char* what;
        std::function<void(float duration, float goal)> begin;  // goal 0 or 1 picks one of two targets
        std::function<std::vector<float>()> read;
        std::vector<float> start, goal0, goal1;
    };
    auto* rt = panel->GetComponent<RectTransform>();
    std::vector<Case> cases = {
        {"anchor position",
         [&](float d, float g) {
             TweenAnchorPosition::Begin(panel, d, g ? Vec3(100, 0, 4) : Vec3(0, 1080, 0), nullptr,
                                        Tweener::Method::Linear);
         },
         [&] {
             // The tween does not exist until the first Begin adds it, so the very first read
             // falls back to the rect with z taken as 0. Afterwards the list holds both the
             // tween's view and the rect's own x and y, which must agree.
             auto* t = panel->GetComponent<TweenAnchorPosition>();
             Vec3 p = t ? t->position() : Vec3(rt->anchoredPosition, 0.0f);
             return std::vector<float>{p.x, p.y, p.z, rt->anchoredPosition.x, rt->anchoredPosition.y};
         },
         {0, 1080, 0, 0, 1080},
         {0, 1080, 0, 0, 1080},
         {100, 0, 4, 100, 0}},
        {"local position",
         [&](float d, float g) { TweenLocalPosition::Begin(bare, d, g ? Vec3(2, 4, 6) : Vec3(0)); },
         [&] {
             Vec3 p = bare->transform.localPosition();
             return std::vector<float>{p.x, p.y, p.z};
         },
         {0, 0, 0},
         {0, 0, 0},
         {2, 4, 6}},
        {"rect size",
         [&](float d, float g) {
             TweenRectWidth::Begin(panel, d, g ? Vec2(80, 104) : Vec2(400, 300), nullptr,
                                   Tweener::Method::Linear);
         },
         [&] {
             Vec2 s = rt->Size();
             return std::vector<float>{s.x, s.y};
         },
         {400, 300},
         {400, 300},
         {80, 104}},
        {"fill amount",
         [&](float d, float g) { TweenFillAmount::Begin(panel, d, g ? 1.0f : 0.25f); },
         [&] { return std::vector<float>{panel->GetComponent<Image>()->fillAmount}; },
         {0.25f},
         {0.25f},
         {1.0f}},
        {"text colour",
         [&](float d, float g) {
             TweenTextColor::Begin(label, d, g ? Color(0, 0, 0, 0) : Color(0, 1, 0, 1));
         },
         [&] {
             Color c = label->GetComponent<Text>()->color;
             return std::vector<float>{c.x, c.y, c.z, c.w};
         },
         {0, 1, 0, 1},
         {0, 1, 0, 1},
         {0, 0, 0, 0}},
    };
    // Rows run in order on shared objects and leave them at goal1. Anchor position, rect size and
    // fill amount all use the panel, which works because each drives a different property.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.read(), c.start);
        c.begin(1.0f, 1.0f);
        te.Frames(30);  // half-way
        // Anchored y goes from 1080 to 0, so 30 of 60 frames give 540. The slack grows with the
        // size of the target: 1.01 for x, whose target is 100, but 0.01 for y, whose target is 0.
        std::vector<float> mid = c.read();
        for (std::size_t i = 0; i < mid.size(); ++i)
            EXPECT_NEAR(mid[i], (c.start[i] + c.goal1[i]) / 2, 0.01f * (1 + std::fabs(c.goal1[i]))) << i;
        // Turned back half-way: it starts where it is, not at either end.
        c.begin(1.0f, 0.0f);
        te.Frames(1);
        std::vector<float> after = c.read();
        for (std::size_t i = 0; i < mid.size(); ++i)
            EXPECT_NEAR(after[i], mid[i] + (c.goal0[i] - mid[i]) / 60, 0.02f * (1 + std::fabs(c.goal1[i])))
                << i;
        // With the frame above this makes 61, one more than the second needs. The comparison after
        // it is exact, so the last step has to store the target itself and not a mix that lands
        // close to it.
        te.Frames(60);
        EXPECT_EQ(c.read(), c.goal0) << "the end value itself";
        c.begin(0.5f, 1.0f);
        te.Frames(31);
        EXPECT_EQ(c.read(), c.goal1);
    }
    // Three starts were made on the panel. If each added its own component, the older ones would
    // still be there and could write the same position.
    EXPECT_EQ(panel->GetComponents<TweenAnchorPosition>().size(), 1u) << "a restart re-uses the tween";
    EXPECT_FLOAT_EQ(panel->transform.localPosition().z, 4.0f) << "z of the anchored position is the local z";
}

TEST_F(TweenKinds, AnInterruptedRunsCallbackNeverRunsTheLastOneOnce) {
    struct Case {
        const char* what;
        std::function<void(Callback)> begin;
    } cases[] = {
        {"anchor position",
         [&](Callback cb) {
             TweenAnchorPosition::Begin(panel, 0.5f, Vec3(0), std::move(cb), Tweener::Method::EaseIn);
         }},
        {"rect size",
         [&](Callback cb) {
             TweenRectWidth::Begin(panel, 0.5f, Vec2(10, 10), std::move(cb), Tweener::Method::EaseIn);
         }},
        {"text colour", [&](Callback cb) { TweenTextColor::Begin(label, 0.5f, Color(1), std::move(cb)); }},
        {"text colour, delayed",
         [&](Callback cb) { TweenTextColor::Begin(label, 0.2f, 0.5f, Color(1), std::move(cb)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop and captured by reference, so a run must be over before the
        // iteration ends. The 60 frames below are enough for the longest case, 0.2 s of delay plus
        // 0.5 s of fading, or 42 frames.
        std::vector<int> calls;
        c.begin([&] { calls.push_back(1); });
        // Twenty frames are 0.33 s: inside the 0.5 s runs, and 0.13 s past the delay in the
        // delayed case. The second start therefore interrupts a run that is already moving, and
        // the first callback must be dropped with it.
        te.Frames(20);
        c.begin([&] { calls.push_back(2); });
        te.Frames(60);
        EXPECT_EQ(calls, std::vector<int>{2});
    }
}

TEST_F(TweenKinds, AStartThatTakesNoMethodKeepsTheLastOne) {
    TweenAnchorPosition::Begin(panel, 1.0f, Vec3(0, 1080, 0), Vec3(0, 0, 0), 0.0f, Tweener::Method::EaseOut);
    te.Frames(61);
    // Colour and fill tweens take no method: one set from a file or by hand stays.
    te->RegisterScene("Placed", Json::parse(R"({"objects":[{"name":"Star","components":[
        {"type":"Image","color":[1,1,1,0]},{"type":"TweenFillAmount","method":"EaseOut","enabled":false}]}]})"));
    // Additive, because the label from the fixture's scene is still used further down. The star's
    // tween is placed disabled so that it does not play on its own; Begin finds it, switches it on
    // and leaves its method alone.
    ASSERT_TRUE(te->LoadSceneNow("Placed", LoadSceneMode::Additive));
    GameObject* star = FindGameObject("Star");
    // Begin takes the current fill as its start. From 0 to 1 the fill equals the eased progress
    // itself, so half-way can be compared with sin(pi/4) = 0.707 directly, where a linear run
    // would show 0.5.
    star->GetComponent<Image>()->fillAmount = 0.0f;
    TweenFillAmount* t = TweenFillAmount::Begin(star, 1.0f, 1.0f);
    EXPECT_EQ(t->method, Tweener::Method::EaseOut);
    te.Frames(30);
    EXPECT_NEAR(star->GetComponent<Image>()->fillAmount, std::sin(0.25f * 3.14159265f), kEps)
        << "eased out, not linear";

    // The method is set by hand after the first start. The second start re-uses the same
    // component, which is why `colour` can still be read afterwards and must still say BounceOut.
    TweenTextColor* colour = TweenTextColor::Begin(label, 1.0f, Color(0));
    colour->method = Tweener::Method::BounceOut;
    TweenTextColor::Begin(label, 1.0f, Color(1));
    EXPECT_EQ(colour->method, Tweener::Method::BounceOut);
}

TEST_F(TweenKinds, TextNumberCountsUpFromZeroInWholeNumbersToTheTarget) {
    auto* text = label->GetComponent<Text>();
    // A text that already shows a number makes the difference visible: the count has to begin at
    // 0, not at the 99 on display.
    text->text = "99";
    TweenTextNumber* t = TweenTextNumber::Begin(label, 1.0f, 7, 0.0f, Tweener::Method::Linear);
    EXPECT_FLOAT_EQ(t->from, 0.0f);
    EXPECT_FLOAT_EQ(t->to, 7.0f);
    std::vector<std::string> shown;
    for (int i = 0; i < 70; ++i) {
        te.Frames(1);
        // Keeps a text only when it differs from the one before, so the list shows the order of
        // changes. A step of 7/60 = 0.117 a frame cannot jump over a whole number, so a gap, a
        // step back or a fraction in the list would be an error in the counting.
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_FLOAT_EQ(t->Number(), 7.0f);
    EXPECT_FALSE(t->enabled());

    // Again, later, with a postfix and a delay: it counts from 0 again.
    t->m_Postfix = " coins";
    TweenTextNumber::Begin(label, 0.5f, 3, 0.25f, Tweener::Method::EaseIn);
    te.Frames(14);
    EXPECT_EQ(text->text, "7") << "nothing written while the delay runs";
    // Frame 17 is two frames into the 30-frame run. The value is still far below 0.5 and rounds to
    // 0, which shows that the first write after the delay replaces the old 7.
    te.Frames(3);
    EXPECT_EQ(text->text, "0 coins");
    te.Frames(30);
    EXPECT_EQ(text->text, "3 coins");

    // No time: the target at once.
    TweenTextNumber::Begin(label, 0.0f, 12, 0.0f, Tweener::Method::Linear);
    EXPECT_EQ(text->text, "12 coins");
}

TEST(TweenTextNumberFormat, WholeNumbersRoundHalvesAwayFromZero) {
    // The rows pick values where common conversions differ: 2.5 would become 2 when halves go to
    // the even number, -0.4 could print as "-0", and a large value could switch to an exponent. A
    // value that is not a number shows as 0.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0"},         {0.49f, "0"}, {0.5f, "1"},   {2.5f, "3"},
                 {-2.5f, "-3"},       {-0.4f, "0"}, {6.999f, "7"}, {1234567.0f, "1234567"},
                 {std::nanf(""), "0"}};
    for (const Case& c : cases) EXPECT_EQ(TweenTextNumber::Format(c.value, ""), c.text) << c.value;
    EXPECT_EQ(TweenTextNumber::Format(3.2f, "%"), "3%");
}

TEST_F(TweenKinds, TextColourOnTextAndImageStartsFromTheImageAndColoursBoth) {
    // The image is blue and the text yellow, so the recorded start tells which of them was read.
    // After that the one run writes the same colour to both.
    TweenTextColor* t = TweenTextColor::Begin(both, 1.0f, Color(1, 1, 1, 1));
    ExpectNear(t->from, Color(0, 0, 1, 1));
    te.Frames(61);
    ExpectNear(both->GetComponent<Image>()->color, Color(1));
    ExpectNear(both->GetComponent<Text>()->color, Color(1));

    // Reading: the image, else the text, else black.
    ExpectNear(label->AddComponent<TweenTextColor>()->color(), Color(0, 1, 0, 1));
    // With neither an image nor a text there is nothing to read, and the result is opaque black,
    // with alpha 1 and not 0.
    TweenTextColor* none = bare->AddComponent<TweenTextColor>();
    ExpectNear(none->color(), Color(0, 0, 0, 1));
    none->SetColor(Color(1));  // nothing to colour, nothing happens
}

TEST_F(TweenKinds, FillAmountWithoutAnImageReadsZeroAndIgnoresWrites) {
    TweenFillAmount* t = bare->AddComponent<TweenFillAmount>();
    EXPECT_FLOAT_EQ(t->fillAmount(), 0.0f);
    t->SetFillAmount(0.7f);
    EXPECT_FLOAT_EQ(t->fillAmount(), 0.0f);
    // Begin picks up the component added above. A run with no image to drive must still reach its
    // end and switch the tween off, here after 30 of the 40 frames.
    TweenFillAmount::Begin(bare, 0.5f, 1.0f);
    te.Frames(40);
    EXPECT_FALSE(t->enabled());
    // With an image: the fill it drives.
    TweenFillAmount::Begin(panel, 0.5f, 0.0f, 1.0f, 0.5f);
    te.Frames(45);  // 0.25 s into the run after the 0.5 s delay
    EXPECT_NEAR(panel->GetComponent<Image>()->fillAmount, 0.5f, 0.02f);
}

TEST_F(TweenKinds, ArrayColourColoursEveryFilledSlot) {
    TweenUIArrayColor* t = bare->AddComponent<TweenUIArrayColor>();
    ASSERT_EQ(t->mImage.size(), 1u) << "one empty slot to begin with";
    ExpectNear(t->color(), Color(0, 0, 0, 1));
    t->SetColor(Color(1));  // an empty slot is passed over
    // An empty slot between two filled ones shows that a null entry is skipped without ending the
    // walk through the array. The images start red and blue, but the tween has a single `from`,
    // taken from the first one.
    t->mImage = {panel->GetComponent<Image>(), nullptr, both->GetComponent<Image>()};
    ExpectNear(t->color(), Color(1, 0, 0, 1));  // the first image's colour
    TweenUIArrayColor::Begin(bare, 0.5f, Color(0.5f, 0.5f, 0.5f, 1.0f));
    ExpectNear(t->from, Color(1, 0, 0, 1));
    te.Frames(31);
    ExpectNear(panel->GetComponent<Image>()->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    ExpectNear(both->GetComponent<Image>()->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    t->mImage.clear();
    ExpectNear(t->color(), Color(0, 0, 0, 1));  // an empty array reads black
}

TEST_F(TweenKinds, ZeroDurationAppliesAtOnceWhereTheStartSaysSoOtherwiseOnTheNextStep) {
    // The kinds whose start applies the end at once for no time.
    TweenLocalPosition* lp = TweenLocalPosition::Begin(bare, 0.0f, Vec3(1, 2, 3));
    EXPECT_EQ(bare->transform.localPosition(), Vec3(1, 2, 3));
    EXPECT_FALSE(lp->enabled());
    // A negative duration is treated like zero: the fill is at its target before any frame has
    // run.
    TweenFillAmount::Begin(panel, -1.0f, 0.9f);
    EXPECT_FLOAT_EQ(panel->GetComponent<Image>()->fillAmount, 0.9f);
    TweenUIArrayColor* arr = bare->AddComponent<TweenUIArrayColor>();
    // The slot has to be filled before Begin, because a start with no duration colours the images
    // during the call itself.
    arr->mImage = {panel->GetComponent<Image>()};
    TweenUIArrayColor::Begin(bare, 0.0f, Color(0, 1, 1, 1));
    ExpectNear(panel->GetComponent<Image>()->color, Color(0, 1, 1, 1));

    // A colour fade with a waiting step runs that step at once: there is no
    // run left that could call it later.
    int calls = 0;
    // The delay comes before the duration in this form. With a duration of 0 the 0.3 s delay is
    // not waited either: colour, switching off and callback all happen inside Begin. The 30 frames
    // below outlast that delay, so a second, late call would be counted.
    TweenTextColor* c = TweenTextColor::Begin(label, 0.3f, 0.0f, Color(0, 0, 0, 1), [&] { ++calls; });
    ExpectNear(label->GetComponent<Text>()->color, Color(0, 0, 0, 1));
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(calls, 1);
    te.Frames(30);
    EXPECT_EQ(calls, 1);

    // A slide with no time arrives on its next step and calls back then.
    int slid = 0;
    // This kind behaves differently from those above: when Begin returns, neither the position nor
    // the callback has happened. Code that starts such a slide must not count on the panel having
    // arrived until a frame has passed.
    TweenAnchorPosition::Begin(
        panel, 0.0f, Vec3(5, 5, 0), [&] { ++slid; }, Tweener::Method::Linear);
    EXPECT_EQ(slid, 0);
    EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, Vec2(0, 1080));
    te.Frames(1);
    EXPECT_EQ(slid, 1);
    EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, Vec2(5, 5));
}

TEST_F(TweenKinds, AtTimeScaleZeroAStartedTweenStillRunsToItsEndAndCallsBack) {
    Time::SetTimeScale(0.0f);
    int calls = 0;
    TweenAnchorPosition::Begin(
        panel, 0.7f, Vec3(0, 0, 0), [&] { ++calls; }, Tweener::Method::EaseOut);
    // 0.7 s is 42 frames, and one more finishes the run. The tween must advance by real frame
    // time, since scaled time adds nothing at scale 0.
    te.Frames(43);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, Vec2(0, 0));
    EXPECT_DOUBLE_EQ(Time::time(), 0.0) << "the game itself stood still";
}

TEST_F(TweenKinds, ResetTweenReplaysEveryTweenFromItsStartWhenShownAgain) {
    te->RegisterScene("Stars", Json::parse(R"({"objects":[{"name":"Star","components":[
        {"type":"RectTransform"},{"type":"Image","color":[1,1,1,0],"fillAmount":0},
        {"type":"TweenTextColor","from":[1,1,1,0],"to":[1,1,1,1],"duration":0.5},
        {"type":"TweenFillAmount","from":0,"to":1,"duration":0.5,"delay":0.25},
        {"type":"ResetTween"}]}]})"));
    // The placed tweens start enabled and play on load. The fade ends at 0.5 s and the fill at
    // 0.25 + 0.5 = 0.75 s, so 60 frames cover both.
    ASSERT_TRUE(te->LoadSceneNow("Stars", LoadSceneMode::Additive));
    GameObject* star = FindGameObject("Star");
    auto* image = star->GetComponent<Image>();
    te.Frames(60);
    EXPECT_FLOAT_EQ(image->color.w, 1.0f) << "placed tweens play from the start";
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
    EXPECT_FALSE(star->GetComponent<TweenTextColor>()->enabled());

    // The rewind happens while hiding, inside this call and without a frame. The start values are
    // written and the tweens switched on again, but they wait because their object is inactive;
    // showing it later therefore begins at the start with no flash of the old end state.
    star->SetActive(false);
    EXPECT_FLOAT_EQ(image->color.w, 0.0f) << "back at the start, sampled there";
    EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);
    EXPECT_TRUE(star->GetComponent<TweenTextColor>()->enabled());
    EXPECT_TRUE(star->GetComponent<TweenFillAmount>()->enabled());
    te.Frames(30);
    EXPECT_FLOAT_EQ(image->color.w, 0.0f) << "hidden, nothing moves";

    star->SetActive(true);
    // Fourteen frames are 0.233 s. The fade is at 14/30 = 0.467 of its way, while the fill is
    // still inside its 0.25 s delay and must read 0.
    te.Frames(14);
    EXPECT_NEAR(image->color.w, 14.0f / 30.0f, kEps);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.0f) << "its delay is waited again";
    te.Frames(46);
    EXPECT_FLOAT_EQ(image->color.w, 1.0f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
}

TEST(TweenKindFiles, EveryKindIsASceneComponentWithItsFields) {
    TestEngine te;
    // The tweens are disabled so the loaded fields are not changed by a run. `mImage` names
    // objects and must resolve to their Image components; B comes after A in the scene, so such a
    // reference has to work for an object listed later.
    te->RegisterScene("All", Json::parse(R"({"objects":[
        {"name":"A","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Text"},
          {"type":"TweenAnchorPosition","from":[1,2,3],"to":[4,5,6],"method":"EaseInOut","enabled":false},
          {"type":"TweenLocalPosition","from":[1,2,3],"to":[4,5,6],"enabled":false},
          {"type":"TweenRectWidth","from":[1,2],"to":[3,4],"enabled":false},
          {"type":"TweenFillAmount","from":0.5,"to":0.75,"enabled":false},
          {"type":"TweenTextColor","from":[0,0,0,1],"to":[1,1,1,1],"enabled":false},
          {"type":"TweenUIArrayColor","mImage":["A","B"],"enabled":false},
          {"type":"TweenTextNumber","to":9,"m_Postfix":"x","enabled":false},
          {"type":"ResetTween"}]},
        {"name":"B","components":[{"type":"Image"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("All"));
    GameObject* a = FindGameObject("A");
    EXPECT_EQ(a->GetComponent<TweenAnchorPosition>()->method, Tweener::Method::EaseInOut);
    EXPECT_EQ(a->GetComponent<TweenAnchorPosition>()->to, Vec3(4, 5, 6));
    EXPECT_EQ(a->GetComponent<TweenRectWidth>()->to, Vec2(3, 4));
    EXPECT_FLOAT_EQ(a->GetComponent<TweenFillAmount>()->from, 0.5f);
    auto* arr = a->GetComponent<TweenUIArrayColor>();
    ASSERT_EQ(arr->mImage.size(), 2u);
    EXPECT_EQ(arr->mImage[1].Get(), FindGameObject("B")->GetComponent<Image>());
    EXPECT_EQ(a->GetComponent<TweenTextNumber>()->m_Postfix, "x");
    // Asking for the base type finds the seven tween kinds. ResetTween sits on the same object but
    // is not a Tweener, so it is not counted; a new kind added to the scene above raises this
    // number.
    EXPECT_EQ(a->GetComponents<Tweener>().size(), 7u);
}

// On a canvas element the local position is where the canvas puts it: its
// anchored position moves (and so does what the canvas draws).
TEST_F(TweenKinds, ALocalPositionTweenMovesACanvasElementByItsAnchoredPosition) {
    auto* rt = panel->GetComponent<RectTransform>();
    // Copied before the tween starts, because the last check compares the drawn centre with it:
    // anchored y falls from 1080 to 980, and the drawn rect must fall by the same 100.
    const Vec2 drawnBefore = rt->GetRect().Center();
    TweenLocalPosition* t = TweenLocalPosition::Begin(panel, 1.0f, Vec3(0, 980, 0));
    EXPECT_EQ(t->from, Vec3(0, 1080, 0)) << "it starts where the element is";
    // Steps the tween by hand instead of running frames, so half a second is exactly half of the
    // run: 1080 - 50 = 1030.
    t->Advance(0.5);
    EXPECT_NEAR(rt->anchoredPosition.y, 1030.0f, 1e-3f);
    t->Advance(0.5);
    EXPECT_EQ(rt->anchoredPosition, Vec2(0, 980));
    EXPECT_NEAR(drawnBefore.y - rt->GetRect().Center().y, 100.0f, 1e-3f);
    // An object without a rect keeps its plain local position.
    TweenLocalPosition::Begin(bare, 0.0f, Vec3(1, 2, 3));
    EXPECT_EQ(bare->transform.localPosition(), Vec3(1, 2, 3));
}
