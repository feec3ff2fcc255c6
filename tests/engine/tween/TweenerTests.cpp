// The tween base: time keeping (real or game time, delay), the play styles,
// the one finished-callback, restarts, and the scale tween.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/TweenScale.h"
#include "support/TestEngine.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Records every sample it is given.
struct ProbeTween : Tweener {
    // One entry per OnUpdate call, in call order: the factor after the easing curve, and whether
    // the run ended with that call. The raw factor before the curve is read through tweenFactor()
    // instead.
    std::vector<std::pair<float, bool>> samples;
    // With no sample yet this gives -1, outside the 0 to 1 range of the factors expected here, so
    // a tween that has not run cannot pass for one standing at its start.
    float last() const { return samples.empty() ? -1.0f : samples.back().first; }
    // Counts end samples apart from the callback, so a test can see a run end even when it sets no
    // onFinished.
    int finishedCount() const {
        int n = 0;
        for (auto& s : samples) n += s.second ? 1 : 0;
        return n;
    }

protected:
    void OnUpdate(float factor, bool isFinished) override { samples.emplace_back(factor, isFinished); }
};

// Starts a tween from its own frame hook, to compare with one started
// from outside the frame.
struct StartsTweenInFrame : Component {
    // Must be set before the first frame after the component is added. A null target would use up
    // the single start, since done is set before Begin is called.
    GameObject* target = nullptr;
    bool done = false;
    void OnFrame() override {
        // Without this guard Begin would restart the run in each frame and the tween would stay
        // near its start.
        if (done) return;
        done = true;
        Tweener::Begin<ProbeTween>(target, 0.5f);
    }
};

// Gives each test an engine of its own, stepped by hand with te.Frames(n). The tests take one
// frame as 1/60 s, so 30 frames make a 0.5 s run.
class Tweens : public ::testing::Test {
protected:
    // The time scale is set through a static call, not through the engine object, so a test that
    // leaves it at 0 or 0.5 has to be undone here or the next test would run at that speed.
    void TearDown() override { Time::SetTimeScale(1.0f); }
    GameObject* Make(const std::string& name) { return te->CreateObject(name); }
    TestEngine te;
};
}  // namespace

TEST_F(Tweens, BeginAddsOnceRunsForItsDurationAndCallsBackOnce) {
    GameObject* go = Make("A");
    int calls = 0;
    ProbeTween* t = Tweener::Begin<ProbeTween>(go, 0.5f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(go->GetComponents<ProbeTween>().size(), 1u);
    // The callback is set after Begin because Begin clears onFinished. That is early enough, as a
    // start does not sample or finish anything by itself.
    t->onFinished = [&] { ++calls; };
    EXPECT_TRUE(t->samples.empty()) << "a start samples nothing until the run moves";

    // 15 frames are 0.25 s, half of the 0.5 s run.
    te.Frames(15);
    EXPECT_NEAR(t->last(), 0.5f, 1e-4f);
    EXPECT_EQ(calls, 0);
    // 29 frames in all, about 0.483 s: one frame short of the end, so the tween must still be on.
    te.Frames(14);
    EXPECT_TRUE(t->enabled());
    te.Frames(1);  // 30 frames = 0.5 s
    ASSERT_FALSE(t->samples.empty());
    EXPECT_EQ(t->samples.back(), std::make_pair(1.0f, true)) << "the end value is sampled last";
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->enabled());
    // A run that has ended switches its component off. The sample count is kept to show that a
    // further half second adds neither samples nor calls.
    std::size_t n = t->samples.size();
    te.Frames(30);
    EXPECT_EQ(t->samples.size(), n);
    EXPECT_EQ(calls, 1);

    // Begin again re-uses the component.
    EXPECT_EQ(Tweener::Begin<ProbeTween>(go, 0.2f), t);
    EXPECT_EQ(go->GetComponents<ProbeTween>().size(), 1u);
    EXPECT_TRUE(t->enabled());
    // Without an object Begin returns null, so code that chains on the result, such as setting
    // onFinished, needs a real object.
    EXPECT_EQ(Tweener::Begin<ProbeTween>(nullptr, 1.0f), nullptr);
}

TEST_F(Tweens, RealTimeTweensRunAtTimeScaleZeroAndGameTimeTweensWait) {
    ProbeTween* real = Tweener::Begin<ProbeTween>(Make("Real"), 0.5f);
    ProbeTween* game = Tweener::Begin<ProbeTween>(Make("Game"), 0.5f);
    game->ignoreTimeScale = false;
    ASSERT_TRUE(real->ignoreTimeScale) << "real time is the default";
    int realCalls = 0, gameCalls = 0;
    real->onFinished = [&] { ++realCalls; };
    game->onFinished = [&] { ++gameCalls; };

    Time::SetTimeScale(0.0f);
    // 31 frames are about 0.517 s of real time, one frame more than the run needs, while game time
    // stands still.
    te.Frames(31);
    EXPECT_EQ(realCalls, 1) << "the paused game does not stop a real-time tween";
    EXPECT_EQ(real->samples.back().first, 1.0f);
    EXPECT_EQ(gameCalls, 0);
    // Both outcomes are accepted: a waiting tween may write nothing, or may keep writing its start
    // value.
    EXPECT_TRUE(game->samples.empty() || game->last() == 0.0f);

    Time::SetTimeScale(0.5f);
    te.Frames(30);  // 0.25 s of game time
    EXPECT_NEAR(game->last(), 0.5f, 1e-3f);
    // 61 frames at half speed are about 0.508 s of game time, just past the 0.5 s run.
    te.Frames(31);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(Tweens, DelayHoldsTheRunThenItTakesItsFullDuration) {
    ProbeTween* t = Tweener::Begin<ProbeTween>(Make("A"), 0.5f);
    t->delay = 0.25f;  // set after the start, as the kinds' Begin do
    // 14 frames are about 0.233 s, still inside the 0.25 s delay.
    te.Frames(14);
    EXPECT_TRUE(t->samples.empty()) << "nothing is written while the delay runs";
    // 30 frames are 0.5 s. The delay takes 0.25 s of that, which leaves 0.25 s of running, half of
    // the duration.
    te.Frames(16);
    EXPECT_NEAR(t->last(), 0.5f, 1e-4f);
    te.Frames(14);
    EXPECT_EQ(t->finishedCount(), 0);
    te.Frames(1);  // 0.75 s
    EXPECT_EQ(t->finishedCount(), 1);

    // A restart waits the delay again.
    Tweener::Begin<ProbeTween>(t->gameObject(), 0.5f);
    // The entries of the first run have to go, or the check for an empty list below would fail
    // because of them.
    t->samples.clear();
    te.Frames(14);
    EXPECT_TRUE(t->samples.empty());
}

TEST_F(Tweens, AReplacedRunNeverCallsBackAndTheNewOneDoesOnce) {
    GameObject* go = Make("A");
    std::vector<std::string> calls;
    ProbeTween* t = Tweener::Begin<ProbeTween>(go, 0.5f);
    t->onFinished = [&] { calls.push_back("first"); };
    te.Frames(20);
    // Begin returns the same component with its callback cleared, so the new callback has to be
    // set on the result, after the start.
    Tweener::Begin<ProbeTween>(go, 0.5f)->onFinished = [&] { calls.push_back("second"); };
    // 35 frames since the first start, past the 30 at which that run would have ended. No call by
    // now shows that the first callback went with its run.
    te.Frames(15);
    EXPECT_TRUE(calls.empty());
    EXPECT_NEAR(t->last(), 0.5f, 1e-4f) << "the new run starts from its own start";
    te.Frames(60);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    // A start without a callback clears the old one even when the old run had ended.
    t->onFinished = [&] { calls.push_back("stale"); };
    Tweener::Begin<ProbeTween>(go, 0.1f);
    // 10 frames are about 0.167 s, enough for the 0.1 s run to end, so a callback left over would
    // have been heard.
    te.Frames(10);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(Tweens, ACallbackThatStartsANewRunKeepsItGoing) {
    GameObject* go = Make("A");
    std::vector<std::string> calls;
    ProbeTween* t = Tweener::Begin<ProbeTween>(go, 0.25f);
    t->onFinished = [&] {
        calls.push_back("first");
        // The tween is ending its old run while this starts a new one on the same component. The
        // code that ends a run must therefore not switch the component off, or clear onFinished,
        // after the callback has returned.
        Tweener::Begin<ProbeTween>(go, 0.25f)->onFinished = [&] { calls.push_back("second"); };
    };
    // The 0.25 s run ends at frame 15. At frame 16 the second run has only just begun.
    te.Frames(16);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(t->enabled()) << "the new run must not be switched off by the end of the old one";
    te.Frames(16);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(t->enabled());
}

TEST_F(Tweens, BeginKeepsMethodAndDelayButResetsStyleAndCallback) {
    GameObject* go = Make("A");
    ProbeTween* t = Tweener::Begin<ProbeTween>(go, 1.0f);
    t->method = Tweener::Method::EaseOut;
    t->delay = 0.1f;
    t->style = Tweener::Style::Loop;
    t->onFinished = [] {};
    // Begin is given a duration only. Method and delay survive the restart, while style and
    // callback go back to Once and none.
    Tweener::Begin<ProbeTween>(go, 0.5f);
    EXPECT_EQ(t->method, Tweener::Method::EaseOut);
    EXPECT_FLOAT_EQ(t->delay, 0.1f);
    EXPECT_EQ(t->style, Tweener::Style::Once);
    EXPECT_FALSE(static_cast<bool>(t->onFinished));
    EXPECT_FLOAT_EQ(t->duration, 0.5f);
    // The kept curve is the one sampled: half-way through EaseOut.
    te.Frames(6 + 15);
    // EaseOut turns the raw factor 0.5 into sin(pi/4), about 0.707. A lost curve would give 0.5 if
    // it fell back to a straight line.
    EXPECT_NEAR(t->last(), std::sin(0.5f * 1.5707963f), 1e-3f);
}

TEST_F(Tweens, LoopWrapsAndPingPongTurnsBackNeitherCallsBack) {
    // The frame counts are absolute, with 30 frames to one pass. Frame 36 is 1.2 passes: Loop
    // wraps to 0.2, PingPong has turned at 1 and is back at 0.8. Frame 96 is 3.2 passes, so
    // PingPong is on its second way down, again at 0.8.
    struct Case {
        Tweener::Style style;
        std::vector<std::pair<int, float>> at;  // frame count -> raw factor
    } cases[] = {
        {Tweener::Style::Loop, {{15, 0.5f}, {36, 0.2f}, {60, 0.0f}, {75, 0.5f}}},
        {Tweener::Style::PingPong, {{15, 0.5f}, {36, 0.8f}, {60, 0.0f}, {75, 0.5f}, {96, 0.8f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        TestEngine local;
        GameObject* go = local->CreateObject("A");
        ProbeTween* t = Tweener::Begin<ProbeTween>(go, 0.5f);
        t->style = c.style;
        int calls = 0;
        t->onFinished = [&] { ++calls; };
        int frame = 0;
        for (auto [when, factor] : c.at) {
            // Only the difference is stepped, because the table counts from the start of the run:
            // 15, then 21, then 24 frames.
            local.Frames(when - frame);
            frame = when;
            EXPECT_NEAR(t->tweenFactor(), factor, 1e-3f) << "frame " << when;
        }
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(t->enabled());
        // Wrapping or turning must not be reported as an end in the samples either.
        EXPECT_EQ(t->finishedCount(), 0);
    }
}

TEST_F(Tweens, PingPongTurnsAtBothEndsEvenWithinOneLongStep) {
    ProbeTween* t = Tweener::Begin<ProbeTween>(Make("A"), 1.0f);
    t->style = Tweener::Style::PingPong;
    // Advance takes seconds and is called directly, so no frame passes. With a duration of 1 s the
    // seconds and the raw factor are the same number.
    t->Advance(0.9);
    t->Advance(1.4);  // up to 1, down to 0, up again to 0.3
    EXPECT_NEAR(t->tweenFactor(), 0.3f, 1e-5f);
    EXPECT_TRUE(t->playingForward());
    t->Advance(0.8);  // up to 1, down to 0.9
    EXPECT_NEAR(t->tweenFactor(), 0.9f, 1e-5f);
    EXPECT_FALSE(t->playingForward());
    t->Advance(1.2);  // down to 0, up to 0.3... then 1.2 - 0.9 = 0.3
    EXPECT_NEAR(t->tweenFactor(), 0.3f, 1e-5f);
    EXPECT_TRUE(t->playingForward());
}

TEST_F(Tweens, PlayBackwardsRunsFromOneToZeroAndResetGoesBackToTheStart) {
    ProbeTween* t = Tweener::Begin<ProbeTween>(Make("A"), 0.5f);
    int calls = 0;
    t->onFinished = [&] { ++calls; };
    // Turned round after Begin but before the first step, so the whole run goes backwards from 1.
    t->PlayReverse();
    te.Frames(15);
    // Half-way reads 0.5 in both directions. It is the end value below that shows which way the
    // run went.
    EXPECT_NEAR(t->last(), 0.5f, 1e-4f);
    te.Frames(15);
    EXPECT_EQ(t->samples.back(), std::make_pair(0.0f, true)) << "backwards, the end is the start value";
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->enabled());

    // The reset writes its sample at once, without a frame and not marked as finished. Which end
    // it goes to follows the current direction, so PlayForward has to come before the second
    // reset.
    t->ResetToBeginning();
    EXPECT_EQ(t->samples.back(), std::make_pair(1.0f, false)) << "the start of a backward run is 1";
    t->PlayForward();
    t->ResetToBeginning();
    EXPECT_EQ(t->samples.back(), std::make_pair(0.0f, false));
}

TEST_F(Tweens, ADisabledTweenHoldsItsPlace) {
    ProbeTween* t = Tweener::Begin<ProbeTween>(Make("A"), 1.0f);
    te.Frames(30);
    t->SetEnabled(false);
    // 60 frames are the full duration. If time counted while the tween is off, it would jump to
    // its end when switched on again.
    te.Frames(60);
    EXPECT_NEAR(t->tweenFactor(), 0.5f, 1e-4f);
    t->SetEnabled(true);
    // 30 frames before the pause and 15 after it make 45 of 60, so 0.75.
    te.Frames(15);
    EXPECT_NEAR(t->tweenFactor(), 0.75f, 1e-4f);
}

TEST_F(Tweens, ZeroDurationThroughTheGenericStartEndsOnTheNextStepWithItsCallback) {
    ProbeTween* t = Tweener::Begin<ProbeTween>(Make("A"), 0.0f);
    int calls = 0;
    t->onFinished = [&] { ++calls; };
    // The end is put off to the next step even with no time to run, which leaves the caller room
    // to set onFinished after Begin. TweenScale's own Begin differs and applies the end at once.
    EXPECT_TRUE(t->samples.empty());
    te.Frames(1);
    EXPECT_EQ(t->samples.back(), std::make_pair(1.0f, true));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->enabled());
}

TEST_F(Tweens, ARunStartedInsideTheFrameMovesFromTheNextFrameLikeOneStartedOutside) {
    // One object's tween is started by a component that runs before the
    // tween in the frame list, the other's from outside the frame: after
    // the same number of frames both have moved as far.
    GameObject* a = Make("A");
    // Added first and left disabled, so that the start from inside the frame re-uses this
    // component and its place instead of adding a new one.
    ProbeTween* early = a->AddComponent<ProbeTween>();
    early->SetEnabled(false);
    GameObject* starter = Make("Starter");
    auto* s = starter->AddComponent<StartsTweenInFrame>();
    s->target = a;
    te.Frames(1);  // the starter runs (after the tween, which is disabled) and starts it
    ASSERT_TRUE(early->enabled());
    GameObject* b = Make("B");
    ProbeTween* outside = Tweener::Begin<ProbeTween>(b, 0.5f);
    // Both runs should be at 15 of 30 frames. If the early one had also moved in the frame that
    // started it, it would stand at 16 of 30, about 0.533.
    te.Frames(15);
    EXPECT_NEAR(early->tweenFactor(), 0.5f, 1e-4f);
    EXPECT_NEAR(outside->tweenFactor(), 0.5f, 1e-4f);
}

TEST_F(Tweens, ScaleTweenGoesFromTheCurrentScaleAndReversesFromWhereItIs) {
    GameObject* go = Make("Button");
    go->transform.SetLocalScale(Vec3(1.0f));
    TweenScale* t = TweenScale::Begin(go, 0.5f, Vec3(2.0f));
    t->method = Tweener::Method::EaseInOut;
    te.Frames(15);
    EXPECT_NEAR(go->transform.localScale().x, 1.5f, 1e-3f) << "EaseInOut is half-way at half time";
    // Turned back half-way: starts from 1.5, not from 2.
    TweenScale::Begin(go, 0.5f, Vec3(1.0f));
    // Begin reads the start from the transform, not from the old target. The pointer t from the
    // first start still serves, because the component is re-used.
    EXPECT_EQ(t->from, Vec3(1.5f, 1.5f, 1.5f));
    EXPECT_EQ(t->method, Tweener::Method::EaseInOut);
    // One frame is 1/30 of the run. A straight line would already be at about 1.483, so the lower
    // bound of 1.49 also shows the slow beginning of EaseInOut.
    te.Frames(1);
    EXPECT_LT(go->transform.localScale().x, 1.5f);
    EXPECT_GT(go->transform.localScale().x, 1.49f);
    te.Frames(30);
    EXPECT_EQ(go->transform.localScale(), Vec3(1.0f)) << "lands exactly on the end";

    // No time: the end at once, no run left.
    TweenScale* instant = TweenScale::Begin(go, 0.0f, Vec3(3.0f));
    // Checked without stepping a frame: with no duration the scale is written inside Begin itself.
    EXPECT_EQ(go->transform.localScale(), Vec3(3.0f));
    EXPECT_FALSE(instant->enabled());
}

TEST(TweenFiles, FieldsReadByNameAndBadValuesFailTheLoad) {
    TestEngine te;
    // The file gives method by name and style by number. Both forms are accepted, and 2 stands for
    // PingPong.
    te->RegisterScene("Good", Json::parse(R"({"objects":[{"name":"A","components":[
        {"type":"TweenScale","method":"BounceOut","style":2,"delay":0.5,"duration":2,"ignoreTimeScale":false,
         "from":[1,1,1],"to":[2,2,2]}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Good"));
    auto* t = FindGameObject("A")->GetComponent<TweenScale>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->method, Tweener::Method::BounceOut);
    EXPECT_EQ(t->style, Tweener::Style::PingPong);
    EXPECT_FLOAT_EQ(t->delay, 0.5f);
    EXPECT_FLOAT_EQ(t->duration, 2.0f);
    EXPECT_FALSE(t->ignoreTimeScale);
    EXPECT_EQ(t->to, Vec3(2.0f));

    // A number out of range, an unknown name, a negative number, and a known name with a trailing
    // space. Each has to fail the load and not fall back to a default.
    for (const char* bad : {R"("method":9)", R"("method":"Wobbly")", R"("style":-1)", R"("style":"Once ")"}) {
        SCOPED_TRACE(bad);
        te->RegisterScene(
            "Bad", Json::parse(std::string(R"({"objects":[{"name":"B","components":[{"type":"TweenScale",)") +
                               bad + "}]}]}"));
        LogCapture log;
        Log::SetEcho(false);
        EXPECT_FALSE(te->LoadSceneNow("Bad"));
        // Switched back on before the first ASSERT, which would leave the test early and keep the
        // echo off for the tests after it.
        Log::SetEcho(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        ASSERT_FALSE(log.Entries().empty());
        const std::string& line = log.Entries().back().text;
        EXPECT_NE(line.find("B"), std::string::npos) << line;
        // substr(1, 5) skips the opening quote and takes "metho" or "style", so the message has to
        // name the field that was wrong.
        EXPECT_NE(line.find(std::string(bad).substr(1, 5)), std::string::npos) << line;
        // A failed load must not leave its half-built object in the scene.
        EXPECT_EQ(FindGameObject("B"), nullptr);
    }
}
