// The state machine: parameters, transitions (conditions, exit time,
// triggers, "Any"), cross-fades and 1-D blends, seen through the pose it
// writes.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace {
// Clips that hold Arm's x at 0, 1, 2, ... so the pose shows the mix.
void RegisterConstClips() {
    for (int x = 0; x <= 4; ++x)
        AnimationLibrary::RegisterClip("T/X" + std::to_string(x),
                                       ConstClip("Arm", "position", Json::array({x, 0, 0})));
}

// Builds a controller document. The first entry of states is the one an animator starts in, which
// the tests below rely on when they never call Play.
Json Machine(Json states, Json transitions, Json params = Json::array()) {
    return Json{{"parameters", params}, {"states", states}, {"transitions", transitions}};
}

// The speed multiplies the rate of the clip: at 2, a clip of 1 s plays through in 0.5 s.
Json State(const std::string& name, const std::string& clip, float speed = 1.0f) {
    return Json{{"name", name}, {"clip", clip}, {"speed", speed}};
}

Json Param(const std::string& name, const std::string& type) { return Json{{"name", name}, {"type", type}}; }
}  // namespace

TEST(Animator, TransitionsFollowTheirConditions) {
    AnimWorld w;
    RegisterConstClips();
    // Every duration is 0, so the state's name changes in the same Advance that finds the
    // conditions true. Together the three transitions use a plain bool, a negated bool and the
    // four comparisons >, <, == and !=.
    AnimationLibrary::RegisterController(
        "T/M",
        Machine(
            Json::array({State("A", "T/X0"), State("B", "T/X1"), State("C", "T/X2")}),
            Json::array({{{"from", "A"}, {"to", "B"}, {"conditions", {"Go", "Speed > 2"}}, {"duration", 0}},
                         {{"from", "B"}, {"to", "C"}, {"conditions", {"Mode == 3"}}, {"duration", 0}},
                         {{"from", "C"},
                          {"to", "A"},
                          {"conditions", {"!Go", "Speed < 1", "Mode != 3"}},
                          {"duration", 0}}}),
            Json::array({Param("Go", "Bool"), Param("Speed", "Float"), Param("Mode", "Int")})));
    Animator* a = w.AddAnimator("T/M");
    // Parameters start at false and 0, so the way out of A is closed.
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "A");
    EXPECT_FLOAT_EQ(w.ArmX(), 0.0f);
    a->SetBool("Go", true);
    a->SetFloat("Speed", 2.0f);  // not greater than 2
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "A") << "every condition must hold";
    a->SetFloat("Speed", 2.5f);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "B");
    EXPECT_FLOAT_EQ(w.ArmX(), 1.0f) << "a zero-length transition switches at once";
    a->SetInteger("Mode", 3);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "C");
    // These two meet the first two conditions of the way back to A; only "Mode != 3" still holds
    // it in C.
    a->SetBool("Go", false);
    a->SetFloat("Speed", 0.0f);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "C") << "Mode is still 3";
    a->SetInteger("Mode", 4);
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "A");
    EXPECT_EQ(a->GetInteger("Mode"), 4);
    EXPECT_FALSE(a->GetBool("Go"));
}

TEST(Animator, ExitTimeWaitsForTheShareOfTheState) {
    AnimWorld w;
    RegisterConstClips();
    // A's clip lasts 1 s; at speed 2 it plays in 0.5 s.
    AnimationLibrary::RegisterController(
        "T/M", Machine(Json::array({State("A", "T/X0", 2.0f), State("B", "T/X1")}),
                       Json::array({{{"from", "A"}, {"to", "B"}, {"exitTime", 1.5}, {"duration", 0}}})));
    Animator* a = w.AddAnimator("T/M");
    // Normalized time counts whole plays and does not wrap at 1, so an exit time above 1 can be
    // reached: 0.7 / 0.5 = 1.4, still short of 1.5.
    for (int i = 0; i < 7; ++i) a->Advance(0.1f);  // 0.7 s: 1.4 plays of A
    EXPECT_EQ(a->CurrentStateName(), "A");
    EXPECT_NEAR(a->CurrentNormalizedTime(), 1.4, 1e-5);
    // 0.8 / 0.5 = 1.6 passes the exit time.
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "B");
}

TEST(Animator, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    AnimWorld w;
    RegisterConstClips();
    // Idle leaves only by the trigger and Hit only by its exit time, so a trigger left over after
    // the first hit would show as a second one.
    AnimationLibrary::RegisterController(
        "T/M",
        Machine(
            Json::array({State("Idle", "T/X0"), State("Hit", "T/X1"), State("Blocked", "T/X2")}),
            Json::array({{{"from", "Idle"}, {"to", "Hit"}, {"conditions", {"Hurt"}}, {"duration", 0}},
                         {{"from", "Hit"}, {"to", "Idle"}, {"exitTime", 1}, {"duration", 0}},
                         {{"from", "Blocked"}, {"to", "Idle"}, {"conditions", {"Hurt"}}, {"duration", 0}}}),
            Json::array({Param("Hurt", "Trigger"), Param("Unused", "Trigger")})));
    Animator* a = w.AddAnimator("T/M");
    a->SetTrigger("Hurt");
    a->SetTrigger("Hurt");  // twice before the frame: still one hit
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Hit");
    EXPECT_FALSE(a->GetBool("Hurt")) << "consumed";
    // 1.2 s is longer than the 1 s that Hit plays, so there are frames left in Idle in which a
    // trigger still set would be taken.
    for (int i = 0; i < 12; ++i) a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Idle") << "not hit again: the trigger was used up";

    // A trigger no transition can take stays set until one can, or until reset.
    a->Play("Blocked");
    a->SetTrigger("Unused");
    a->Advance(0.1f);
    EXPECT_TRUE(a->GetBool("Unused"));
    a->ResetTrigger("Unused");
    EXPECT_FALSE(a->GetBool("Unused"));
    // Hit has no transition on Hurt, so the trigger set next has to wait for a state that can take
    // it.
    a->Play("Hit");
    a->SetTrigger("Hurt");
    a->Advance(0.1f);
    EXPECT_TRUE(a->GetBool("Hurt")) << "no transition of Hit takes it";
    // 1.6 s in Hit altogether: it ends after about 1 s, Idle takes the waiting trigger, and the
    // second Hit still has time to run when the state is read.
    for (int i = 0; i < 15; ++i) a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Hit") << "Idle took the waiting trigger at once and went back to Hit";
    EXPECT_FALSE(a->GetBool("Hurt"));
}

TEST(Animator, CrossFadeMixesTheStatesByElapsedShare) {
    AnimWorld w;
    RegisterConstClips();
    AnimationLibrary::RegisterController(
        "T/M", Machine(Json::array({State("A", "T/X0"), State("B", "T/X4")}),
                       Json::array({{{"from", "A"}, {"to", "B"}, {"conditions", {"Go"}}, {"duration", 0.4}}}),
                       Json::array({Param("Go", "Bool")})));
    Animator* a = w.AddAnimator("T/M");
    a->Advance(0.1f);
    a->SetBool("Go", true);
    a->Advance(0.1f);
    ASSERT_TRUE(a->IsInTransition());
    // During a fade the state being left is still the current one; the target is known only as the
    // next state.
    EXPECT_EQ(a->CurrentStateName(), "A");
    EXPECT_EQ(a->NextStateName(), "B");
    EXPECT_FLOAT_EQ(a->TransitionProgress(), 0.0f) << "the fade starts in the frame it is taken";
    EXPECT_FLOAT_EQ(w.ArmX(), 0.0f);
    // Each step of 0.1 s is a quarter of the 0.4 s fade.
    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float share : expected) {
        a->Advance(0.1f);
        EXPECT_NEAR(a->TransitionProgress(), share, 1e-5f);
        EXPECT_NEAR(a->StateWeight("B"), share, 1e-5f);
        EXPECT_NEAR(a->StateWeight("A"), 1.0f - share, 1e-5f);
        // A holds x at 0 and B at 4, so x is 4 times B's weight: 1, 2, then 3.
        EXPECT_NEAR(w.ArmX(), 4.0f * share, 1e-4f);
    }
    // The fourth step completes the 0.4 s, and only now does B become the current state.
    a->Advance(0.1f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->CurrentStateName(), "B");
    EXPECT_FLOAT_EQ(w.ArmX(), 4.0f);
}

TEST(Animator, AnyStateTransitionsComeFirstAndNotIntoThemselves) {
    AnimWorld w;
    RegisterConstClips();
    // A's own transition is listed first and both wait for the same bool, so Dead can win only
    // because "Any" goes first, not by its place in the list.
    AnimationLibrary::RegisterController(
        "T/M",
        Machine(Json::array({State("A", "T/X0"), State("B", "T/X1"), State("Dead", "T/X2")}),
                Json::array({{{"from", "A"}, {"to", "B"}, {"conditions", {"Down"}}, {"duration", 0}},
                             {{"from", "Any"}, {"to", "Dead"}, {"conditions", {"Down"}}, {"duration", 0.2}}}),
                Json::array({Param("Down", "Bool")})));
    Animator* a = w.AddAnimator("T/M");
    a->SetBool("Down", true);
    a->Advance(0.1f);
    EXPECT_EQ(a->NextStateName(), "Dead") << "the Any transition wins over A's own";
    // 0.5 s outlasts the 0.2 s fade while Down stays true, which gives the "Any" transition frames
    // in which it could wrongly fire again.
    for (int i = 0; i < 5; ++i) a->Advance(0.1f);
    EXPECT_EQ(a->CurrentStateName(), "Dead");
    EXPECT_FALSE(a->IsInTransition()) << "the condition still holds, but Dead does not restart itself";
    EXPECT_FLOAT_EQ(w.ArmX(), 2.0f);
}

TEST(Animator, AnInterruptedFadeStartsFromThePoseItReached) {
    AnimWorld w;
    RegisterConstClips();
    AnimationLibrary::RegisterController(
        "T/M",
        Machine(Json::array({State("A", "T/X0"), State("B", "T/X4"), State("C", "T/X2")}),
                Json::array({{{"from", "A"}, {"to", "B"}, {"conditions", {"ToB"}}, {"duration", 0.4}},
                             {{"from", "Any"}, {"to", "C"}, {"conditions", {"ToC"}}, {"duration", 0.4}}}),
                Json::array({Param("ToB", "Trigger"), Param("ToC", "Trigger")})));
    Animator* a = w.AddAnimator("T/M");
    a->SetTrigger("ToB");
    a->Advance(0.1f);
    // The first Advance takes the transition at progress 0; this one moves it by 0.1 / 0.4.
    a->Advance(0.1f);  // a quarter of the way: x = 1
    ASSERT_NEAR(w.ArmX(), 1.0f, 1e-4f);
    a->SetTrigger("ToC");
    // The old fade gets no further step here. The new one starts at progress 0 from the pose last
    // written, x = 1, not from the 2 that the old fade would have reached.
    a->Advance(0.1f);
    EXPECT_EQ(a->NextStateName(), "C");
    EXPECT_NEAR(w.ArmX(), 1.0f, 1e-4f) << "no jump when the fade is interrupted";
    a->Advance(0.2f);  // halfway from x = 1 to C's x = 2
    // Only the held pose gives this value: 1 + 0.5 * (2 - 1) = 1.5. Halfway from A it would be 1,
    // and halfway from B it would be 3.
    EXPECT_NEAR(w.ArmX(), 1.5f, 1e-4f);
    EXPECT_NEAR(a->StateWeight("C"), 0.5f, 1e-5f);
}

TEST(Animator, BlendWeightsFollowTheThresholds) {
    // The gaps between the thresholds differ, so a weight must be a share of its own gap: 2.5 lies
    // (2.5 - 1) / (3 - 1) = 0.75 of the way from the second motion to the third.
    std::vector<AnimatorMotion> motions{{0, 0.0f}, {1, 1.0f}, {2, 3.0f}};
    struct Case {
        float value;
        float w0, w1, w2;
    };
    // Values outside the thresholds go wholly to the nearest end motion. NaN goes to the first
    // one, since a NaN weight would otherwise spread into the pose.
    const Case cases[] = {
        {-2.0f, 1, 0, 0},        {0.0f, 1, 0, 0}, {0.25f, 0.75f, 0.25f, 0}, {1.0f, 0, 1, 0},
        {2.5f, 0, 0.25f, 0.75f}, {3.0f, 0, 0, 1}, {50.0f, 0, 0, 1},         {std::nanf(""), 1, 0, 0},
    };
    for (const Case& c : cases) {
        // BlendWeights writes one weight for each motion into the caller's array, so the array
        // must be at least as long as the list.
        float w[3];
        AnimatorController::BlendWeights(motions, c.value, w);
        EXPECT_NEAR(w[0], c.w0, 1e-6f) << c.value;
        EXPECT_NEAR(w[1], c.w1, 1e-6f) << c.value;
        EXPECT_NEAR(w[2], c.w2, 1e-6f) << c.value;
    }
}

TEST(Animator, ABlendStateMixesItsClipsAndKeepsTheirCyclesInStep) {
    AnimWorld w;
    // Walk moves the arm over 1 s, Run over 0.5 s (on y, so x shows the mix of constants).
    AnimationLibrary::RegisterClip("T/Idle", ConstClip("Arm", "position", Json::array({0, 0, 0})));
    AnimationLibrary::RegisterClip("T/Walk", Json::parse(R"({"length": 1, "wrap": "Loop", "curves": [
        {"path": "Arm", "property": "position", "keys": [[0, [2, 0, 0]], [1, [2, 1, 0]]]}]})"));
    AnimationLibrary::RegisterClip("T/Run", Json::parse(R"({"length": 0.5, "wrap": "Loop", "curves": [
        {"path": "Arm", "property": "position", "keys": [[0, [4, 0, 0]], [0.5, [4, 1, 0]]]}]})"));
    AnimationLibrary::RegisterController("T/M", Json::parse(R"({
        "parameters": [{"name": "Speed", "type": "Float"}],
        "states": [{"name": "Move", "blend": {"parameter": "Speed", "motions": [
            {"clip": "T/Idle", "threshold": 0}, {"clip": "T/Walk", "threshold": 1}, {"clip": "T/Run", "threshold": 2}]}}]})"));
    Animator* a = w.AddAnimator("T/M");
    a->SetFloat("Speed", 1.5f);
    // An Advance of 0 writes the pose for the new parameter without moving the time. Speed 1.5
    // lies midway between walk and run, so x is 0.5 * 2 + 0.5 * 4 = 3.
    a->Advance(0.0f);
    EXPECT_NEAR(w.ArmX(), 3.0f, 1e-4f) << "half walk, half run";
    // The mixed cycle lasts the weighted mean, 0.75 s; both clips are at the
    // same share of their cycle, so the y values agree.
    a->Advance(0.375f);
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.5, 1e-5);
    // Halfway through, walk is at 0.5 s and run at 0.25 s, and both give y = 0.5. If each clip ran
    // on its own seconds, y would be the mean of 0.375 and 0.75.
    EXPECT_NEAR(w.arm->transform.localPosition().y, 0.5f, 1e-4f);
    a->SetFloat("Speed", 0.0f);
    a->Advance(0.0f);
    EXPECT_NEAR(w.ArmX(), 0.0f, 1e-5f);
    // Past the last threshold the blend stays at run alone and does not extrapolate.
    a->SetFloat("Speed", 9.0f);
    a->Advance(0.0f);
    EXPECT_NEAR(w.ArmX(), 4.0f, 1e-5f);
}

TEST(Animator, PropertiesNoStateAnimatesGoBackToRest) {
    AnimWorld w;
    // Set before the animator is added, so that 2 is the rest scale it finds and not the default
    // of 1.
    w.leg->transform.SetLocalScale(Vec3(2, 2, 2));
    AnimationLibrary::RegisterClip("T/Big", ConstClip("Arm/Leg", "scale", Json::array({5, 5, 5})));
    AnimationLibrary::RegisterClip("T/None", ConstClip("Arm", "position", Json::array({1, 0, 0})));
    AnimationLibrary::RegisterController(
        "T/M",
        Machine(Json::array({State("Big", "T/Big"), State("Plain", "T/None")}),
                Json::array({{{"from", "Big"}, {"to", "Plain"}, {"conditions", {"Go"}}, {"duration", 0.2}}}),
                Json::array({Param("Go", "Bool")})));
    Animator* a = w.AddAnimator("T/M");
    a->Advance(0.1f);
    EXPECT_FLOAT_EQ(w.leg->transform.localScale().x, 5.0f);
    EXPECT_FLOAT_EQ(w.ArmX(), 0.0f) << "the arm's rest x while Big plays";
    a->SetBool("Go", true);
    a->Advance(0.1f);
    // The Advance before this one only took the transition. This one reaches 0.1 / 0.2 = half, and
    // since Plain has no curve for the leg, its side of the mix is the rest scale: (5 + 2) / 2 =
    // 3.5.
    a->Advance(0.1f);
    EXPECT_NEAR(w.leg->transform.localScale().x, 3.5f, 1e-4f) << "halfway back to its rest scale of 2";
    a->Advance(0.2f);
    EXPECT_FLOAT_EQ(w.leg->transform.localScale().x, 2.0f);
}

TEST(Animator, UnknownParameterNamesWarnOncePerName) {
    AnimWorld w;
    RegisterConstClips();
    AnimationLibrary::RegisterController("T/M", Machine(Json::array({State("A", "T/X0")}), Json::array(),
                                                        Json::array({Param("Speed", "Float")})));
    Animator* a = w.AddAnimator("T/M");
    LogCapture log;
    // Five rounds with two bad calls each make ten mistakes but two warnings, one for each name.
    for (int i = 0; i < 5; ++i) {
        a->SetFloat("Sped", 1.0f);
        a->SetBool("Speed", true);  // the wrong kind
        a->Advance(0.1f);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(LogHas(log, "no float parameter 'Sped'"));
    // The call of the wrong kind is dropped and not converted: true does not become 1.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.0f);
}
