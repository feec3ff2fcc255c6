// The animation system in the frame loop: where it runs, on which time, and
// that it walks only enabled animators on active objects, without
// allocating once warm.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "support/CountingAllocator.h"

namespace {
// Move blends the two looping clips by Speed, from 0 for idle to 1 for walk. The trigger fades to
// Jump over 0.1 s, and the way back has an exit time of 1 and no condition, so Jump leaves by
// itself after one play. The clip names must match those that RegisterWalk registers.
Json WalkMachine() {
    return Json::parse(R"({
        "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Jump", "type": "Trigger"}],
        "states": [
            {"name": "Move", "blend": {"parameter": "Speed", "motions": [
                {"clip": "T/Idle", "threshold": 0}, {"clip": "T/Walk", "threshold": 1}]}},
            {"name": "Jump", "clip": "T/Jump"}],
        "transitions": [
            {"from": "Move", "to": "Jump", "conditions": ["Jump"], "duration": 0.1},
            {"from": "Jump", "to": "Move", "exitTime": 1, "duration": 0.1}]})");
}

// Between them the clips drive rotation, scale, colour, position and the active flag, so the
// allocation test passes through each of these. The colour curve needs a MeshRenderer on the arm,
// which that test adds.
void RegisterWalk() {
    AnimationLibrary::RegisterClip("T/Idle", Json::parse(R"({"length": 1, "wrap": "Loop", "curves": [
        {"path": "Arm", "property": "rotation", "interp": "smooth", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 10]], [1, [0, 0, 0]]]},
        {"path": "Arm/Leg", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [1, 1.1, 1]]]}]})"));
    AnimationLibrary::RegisterClip("T/Walk", Json::parse(R"({"length": 0.8, "wrap": "Loop", "curves": [
        {"path": "Arm", "property": "rotation", "keys": [[0, [30, 0, 0]], [0.4, [-30, 0, 0]], [0.8, [30, 0, 0]]]},
        {"path": "Arm", "property": "color", "keys": [[0, [1, 0, 0]], [0.8, [0, 1, 0]]]}]})"));
    AnimationLibrary::RegisterClip("T/Jump", Json::parse(R"({"length": 0.3, "curves": [
        {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [0.3, [0, 1, 0]]]},
        {"path": "Arm/Leg", "property": "active", "keys": [[0, true], [0.2, false]]}]})"));
    AnimationLibrary::RegisterController("T/Walker", WalkMachine());
}

// Sets the speed in OnFrame and reads the arm in OnLateFrame.
struct Probe : Component {
    Animator* animator = nullptr;
    Transform* arm = nullptr;
    float speed = 0.0f;
    Quat seenInLate{1, 0, 0, 0};
    // Set by name each frame, so the value reaches the animator only if the system runs after this
    // hook.
    void OnFrame() override { animator->SetFloat("Speed", speed); }
    void OnLateFrame() override { seenInLate = arm->localRotation(); }
};
}  // namespace

TEST(AnimationSystem, RunsAfterTheFrameHooksAndBeforeTheLateFrame) {
    AnimWorld w;
    RegisterWalk();
    Animator* a = w.AddAnimator("T/Walker");
    auto* probe = w.root->AddComponent<Probe>();
    probe->animator = a;
    probe->arm = &w.arm->transform;
    // Settles in idle at speed 0 first. The count is kept small because walk's arm falls from 30
    // degrees at 150 degrees per second, so a later start in the cycle could drop below the 20
    // checked below.
    w.te.Frames(3);
    probe->speed = 1.0f;  // from idle (about 0 degrees of x) to walk (30 degrees of x at the loop's start)
    w.te.Frames(1);
    // The copy was taken during the late frame. Were the pose written after that hook, the arm
    // would by now differ from it.
    EXPECT_EQ(probe->seenInLate, w.arm->transform.localRotation()) << "the late frame sees this frame's pose";
    EXPECT_GT(math::Angle(probe->seenInLate, kQuatIdentity), 20.0f)
        << "the pose follows this frame's parameter";
}

TEST(AnimationSystem, WalksOnlyEnabledAnimatorsOnActiveObjects) {
    AnimWorld w;
    RegisterWalk();
    auto* system = AnimationSystem::Get();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->PlayerCount(), 0u) << "objects without animators cost nothing";
    Animator* a = w.AddAnimator("T/Walker");
    EXPECT_EQ(system->PlayerCount(), 1u);
    // The count follows each change at once, with no frame in between.
    a->SetEnabled(false);
    EXPECT_EQ(system->PlayerCount(), 0u);
    // Enabled again before the object is switched off, so the next zero comes from the object
    // alone.
    a->SetEnabled(true);
    w.root->SetActive(false);
    EXPECT_EQ(system->PlayerCount(), 0u);
    w.te.Frames(5);
    EXPECT_DOUBLE_EQ(a->CurrentNormalizedTime(), 0.0) << "an inactive animator does not run";
    w.root->SetActive(true);
    EXPECT_EQ(system->PlayerCount(), 1u);
    Destroy(a);
    // A frame passes before the count is read, so the test does not depend on when within it
    // Destroy takes effect.
    w.te.Frames(1);
    EXPECT_EQ(system->PlayerCount(), 0u);
}

TEST(AnimationSystem, FollowsGameTime) {
    AnimWorld w;
    RegisterWalk();
    Animator* a = w.AddAnimator("T/Walker");
    // Speed is still 0, so only the 1 s idle clip counts: 4 * 0.125 s is half a cycle.
    w.te.Frames(4, 0.125f);
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.5, 1e-6);
    Time::SetTimeScale(0.0f);
    w.te.Frames(4, 0.125f);
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.5, 1e-6) << "paused";
    Time::SetTimeScale(2.0f);
    // One frame at double scale adds 0.25 s: 0.5 + 0.25 = 0.75.
    w.te.Frames(1, 0.125f);
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.75, 1e-6);
    // Put back first, so that only the animator's own speed acts: 2 * 0.125 * 0.5 = 0.125 more,
    // which makes 0.875.
    Time::SetTimeScale(1.0f);
    a->speed = 0.5f;
    w.te.Frames(2, 0.125f);
    EXPECT_NEAR(a->CurrentNormalizedTime(), 0.875, 1e-6);
}

TEST(AnimationSystem, AClipMaySwitchOffAnObjectThatCarriesAnotherAnimator) {
    AnimWorld w;
    RegisterWalk();
    AnimationLibrary::RegisterClip("T/Hide", Json::parse(R"({"length": 0.1, "curves": [
        {"path": "Arm", "property": "active", "keys": [[0, true], [0.05, false]]}]})"));
    // The arm's own animator comes after the root's player on the list.
    auto* hider = w.root->AddComponent<Animation>();
    hider->clips = {"T/Hide"};
    auto* inner = w.arm->AddComponent<Animator>();
    inner->controller = "T/Walker";
    // The hider switches the arm off during the system's own update, so the inner animator drops
    // out while the players are being walked.
    w.te.Frames(10);
    EXPECT_FALSE(w.arm->activeSelf());
    // The one left is the hider: an Animation counts as a player just as an Animator does.
    EXPECT_EQ(AnimationSystem::Get()->PlayerCount(), 1u);
}

TEST(AnimationSystem, AllocatesNothingPerFrameOnceWarm) {
    AnimWorld w;
    RegisterWalk();
    w.arm->AddComponent<MeshRenderer>();
    Animator* a = w.AddAnimator("T/Walker");
    // Setting the parameter both by index and by name puts both ways under the count.
    const int id = a->ParameterIndex("Speed");
    auto frame = [&](int i) {
        a->SetFloat(id, 0.5f + 0.5f * std::sin(i * 0.1f));
        a->SetFloat("Speed", 0.5f + 0.5f * std::sin(i * 0.1f));
        // Forty frames are 0.67 s, time enough for the 0.1 s fade, the 0.3 s jump and the fade
        // back before the next trigger.
        if (i % 40 == 0) a->SetTrigger("Jump");
        // Calls the system directly, so allocations made elsewhere in a frame stay out of the
        // count.
        AnimationSystem::Get()->Update(1.0f / 60.0f);
    };
    for (int i = 0; i < 120; ++i) frame(i);  // warm: every state, fade and clip seen
    AllocationCount count;
    int* volatile probe = new int(1);  // the counter counts (volatile: not optimised away)
    delete probe;
    // Proves the counter is live. Without this, a counter that saw nothing would let the zero
    // below pass.
    ASSERT_EQ(count.Count(), 1);
    count.Restart();
    for (int i = 120; i < 600; ++i) frame(i);
    EXPECT_EQ(count.Count(), 0);
    EXPECT_NE(a->CurrentStateName(), "");
}
