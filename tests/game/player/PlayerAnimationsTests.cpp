// The player's animation feed and the characters' animated looks: the
// animator's parameters follow a scripted run, its states follow the jump,
// and the hero and raccoon models bind every clip they play.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "game/player/Health.h"
#include "game/player/PlayerAnimations.h"

namespace {
// Holds the values of the newest update event. While count is 0 nothing has arrived yet, so the
// other fields are just defaults and must not be compared with the animator.
struct LastUpdate {
    int count = 0;
    float distance = 0.0f;
    bool grounded = false;
    float yVelocity = 0.0f;
};

// Goes through the player's own PlayerAnimations, so the tests look at the very animator the feed
// writes to. Nothing is checked for null on the way: a scene whose player carries that component
// has to be loaded first.
Animator* HeroAnimator() {
    return PlayerMove::GetInstance()->gameObject()->GetComponent<PlayerAnimations>()->m_Animator;
}

// The state names in the order they became current, without repeats.
void NoteState(std::vector<std::string>& states, const Animator& a) {
    // During a blend the state being entered counts, so Fall is noted from the first frame of the
    // Jump to Fall transition instead of at its end.
    std::string s(a.IsInTransition() ? a.NextStateName() : a.CurrentStateName());
    // Only the last entry is compared. Frames spent in one state add it once, yet a return to an
    // earlier state is noted again, which is why Locomotion can stand at both ends of the expected
    // list.
    if (states.empty() || states.back() != s) states.push_back(s);
}
}  // namespace

// A listener on the player's event keeps what was sent, and after every frame the animator's three
// parameters must equal it. The event is the reference, so the test needs no knowledge of the
// script's exact speeds.
TEST(PlayerAnimations, AnimatorParametersFollowAScriptedRun) {
    TestEngine te;
    LogCapture log;
    LoadSandbox(te, "jump-to-camera.txt");
    PlayerMove* pm = PlayerMove::GetInstance();
    LastUpdate last;
    pm->m_OnAnimationUpdate.AddListener([&last](float d, bool g, float v) {
        ++last.count;
        last.distance = d;
        last.grounded = g;
        last.yVelocity = v;
    });
    Animator* a = HeroAnimator();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->HasController());
    std::vector<std::string> states;
    float mostDistance = 0.0f, highest = 0.0f, lowest = 0.0f;
    bool sawAirborne = false;
    for (int f = 0; f < 150; ++f) {
        te.Frames(1);
        NoteState(states, *a);
        // Frames before the first event have nothing to compare: the defaults say not grounded,
        // which the animator need not agree with.
        if (last.count == 0) continue;
        // The comparison comes after the whole frame. If several physics steps ran in it, both
        // sides hold the values of the last one.
        ASSERT_FLOAT_EQ(a->GetFloat("DistanceToTarget"), last.distance) << "frame " << f;
        ASSERT_EQ(a->GetBool("Grounded"), last.grounded) << "frame " << f;
        ASSERT_FLOAT_EQ(a->GetFloat("YVelocity"), last.yVelocity) << "frame " << f;
        mostDistance = std::max(mostDistance, last.distance);
        highest = std::max(highest, last.yVelocity);
        lowest = std::min(lowest, last.yVelocity);
        sawAirborne = sawAirborne || !last.grounded;
    }
    // These bounds show that the script really ran and jumped. Without them the comparisons above
    // would also pass for a player that stood still for all 150 frames.
    EXPECT_GT(mostDistance, 50.0f) << "the stick pulled all the way";
    EXPECT_GT(highest, 5.0f) << "the jump rose";
    EXPECT_LT(lowest, -5.0f) << "and came down";
    EXPECT_TRUE(sawAirborne);
    // Standing, then running, the jump's take-off, the fall from its top, the
    // landing, and running on.
    EXPECT_EQ(states, (std::vector<std::string>{"Locomotion", "Jump", "Fall", "Land", "Locomotion"}))
        << ::testing::PrintToString(states);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << ::testing::PrintToString(log.Texts());
}

TEST(PlayerAnimations, RunningShowsTheRunAndStandingTheIdle) {
    TestEngine te;
    LoadSandbox(te, "run-to-camera.txt");
    Animator* a = HeroAnimator();
    // Time enough to land and get into the run before the state and the distance are read.
    te.Frames(40);
    EXPECT_EQ(a->CurrentStateName(), "Locomotion");
    EXPECT_GT(a->GetFloat("DistanceToTarget"), 0.8f);
    // The run swings the legs far from their rest pose.
    Transform* leg = a->transform().Find("Hips/LegL");
    ASSERT_NE(leg, nullptr);
    float widest = 0.0f;
    for (int f = 0; f < 30; ++f) {
        te.Frames(1);
        // A swinging leg passes through its rest pose, so a single frame could show almost no
        // angle. The widest of 30 frames is kept instead.
        widest = std::max(widest, math::Angle(leg->localRotation(), kQuatIdentity));
    }
    EXPECT_GT(widest, 35.0f);

    TestEngine still;
    LoadSandbox(still);
    still.Frames(60);
    // Looked up afresh after the second scene is loaded, since a was found in the first engine's
    // scene.
    Animator* b = HeroAnimator();
    EXPECT_EQ(b->CurrentStateName(), "Locomotion");
    EXPECT_LT(b->GetFloat("DistanceToTarget"), 0.05f);
    EXPECT_TRUE(b->GetBool("Grounded"));
    EXPECT_LT(math::Angle(b->transform().Find("Hips/LegL")->localRotation(), kQuatIdentity), 1.0f)
        << "legs at rest while standing";
}

// A frozen step raises the event twice, first with the motor's distance and then with 0. The order
// matters: the animator keeps the last value, so the hero stands although the stick is still
// pushed.
TEST(PlayerAnimations, WhileFrozenEveryStepEndsWithDistanceZero) {
    TestEngine te;
    LoadSandbox(te, "run-to-camera.txt");
    te.Frames(30);
    PlayerMove* pm = PlayerMove::GetInstance();
    pm->FreezeCharacter(true);
    std::vector<float> distances;
    pm->m_OnAnimationUpdate.AddListener([&distances](float d, bool, float) { distances.push_back(d); });
    // Six frames at 60 a second are 0.1 s, about five physics steps of 0.02 s and so about ten
    // updates. Four are enough for the checks below.
    te.Frames(6);
    ASSERT_GE(distances.size(), 4u);
    // An even count means both updates of a step arrive within the same frame, so the entries can
    // be read in pairs from index 0.
    ASSERT_EQ(distances.size() % 2, 0u) << "two updates a step";
    EXPECT_GT(distances[0], 0.7f) << "the first of a step carries the motor's distance";
    EXPECT_FLOAT_EQ(distances[1], 0.0f);
    EXPECT_FLOAT_EQ(HeroAnimator()->GetFloat("DistanceToTarget"), 0.0f);
}

TEST(PlayerAnimations, SubscribesOnceAndLeavesWhenDestroyed) {
    TestEngine te;
    LoadSandbox(te);
    PlayerMove* pm = PlayerMove::GetInstance();
    // Counted before any frame has run, so that the growth seen after 30 frames includes this
    // component's own subscription.
    std::size_t before = pm->m_OnAnimationUpdate.ListenerCount();
    te.Frames(30);
    // Other feedback (the footsteps) listens too: count what this one adds.
    const std::size_t subscribed = pm->m_OnAnimationUpdate.ListenerCount();
    EXPECT_GT(subscribed, before);
    te.Frames(30);
    EXPECT_EQ(pm->m_OnAnimationUpdate.ListenerCount(), subscribed) << "once, not every frame";
    auto* feed = pm->gameObject()->GetComponent<PlayerAnimations>();
    Destroy(feed);
    // The count is read after one more frame, which leaves room for a removal that is put off
    // until the frame ends.
    te.Frames(1);
    EXPECT_EQ(pm->m_OnAnimationUpdate.ListenerCount(), subscribed - 1);
    te.Frames(10);  // the event goes on without it
    EXPECT_TRUE(pm->grounded);
}

TEST(PlayerAnimations, TheDefeatedDummyPlaysItsDefeat) {
    TestEngine te;
    LoadSandbox(te, "dummy.txt");
    GameObject* dummy = Obj("Dummy");
    auto* model = Obj("Dummy/Model")->GetComponent<Animator>();
    ASSERT_NE(model, nullptr);
    Health* health = dummy->GetComponent<Health>();
    bool sawDie = false;
    // Ends as soon as the dummy is switched off, or after 240 frames (4 s) if that does not
    // happen. The dummy is deactivated and not destroyed, so its health can still be read
    // afterwards.
    for (int f = 0; f < 240 && dummy->activeSelf(); ++f) {
        te.Frames(1);
        if (health->IsDead())
            sawDie = sawDie || model->NextStateName() == "Die" || model->CurrentStateName() == "Die";
        // Checked up to the killing blow only. From then on the model may blend into its defeat,
        // and its current state no longer has to be Idle.
        if (!health->IsDead()) {
            ASSERT_EQ(model->CurrentStateName(), "Idle") << "frame " << f;
        }
    }
    EXPECT_TRUE(health->IsDead());
    EXPECT_TRUE(sawDie);
    EXPECT_FALSE(dummy->activeSelf()) << "and still leaves the test ground";
}

// The content itself: every state machine and clip reads, and each
// character's clips find every object they animate.
TEST(CharacterLooks, EveryAnimationFileReadsAndEveryClipFindsItsObjects) {
    TestEngine te;
    // Capturing starts before the first file is read, because the closing checks rely on the log
    // of the whole test.
    LogCapture log;
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(Assets::ContentDir()) / "anim";
    int clips = 0;
    for (auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        // Turns a file path into a library name: anim/Folder/Clip.json becomes "Folder/Clip". The
        // generic form uses forward slashes on every platform, which the search for '/' below
        // depends on.
        std::string path = fs::relative(entry.path(), dir).replace_extension().generic_string();
        bool isMachine = path.find('/') == std::string::npos;  // machines at the top, clips in folders
        if (isMachine) {
            EXPECT_TRUE(AnimationLibrary::Controller(path)) << path;
        } else {
            EXPECT_TRUE(AnimationLibrary::Clip(path)) << path;
            ++clips;
        }
    }
    // Guards against an empty walk: with no files found, the loop above would check nothing and
    // still pass.
    EXPECT_GE(clips, 11);
    // Both characters, bound and run through every state.
    te->RegisterScene("Looks", Json::parse(R"({"objects": [
        {"template": "Player", "position": [0, 1, 0]},
        {"template": "Raccoon", "name": "Raccoon", "position": [3, 0, 0]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Looks"));
    te.Frames(2);
    for (Animator* a : {HeroAnimator(), FindGameObject("Raccoon")->GetComponent<Animator>()}) {
        ASSERT_TRUE(a && a->HasController());
        for (const AnimatorState& s : a->Controller()->states) {
            // Play selects the state and Advance moves it on by 0.1 s, so that its clip is really
            // applied to the model. Going through the list by name reaches states that no
            // transition would lead to here.
            a->Play(s.name);
            a->Advance(0.1f);
        }
    }
    // Binding is judged by the log alone. The loop above asserts nothing about the objects a clip
    // animates.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << ::testing::PrintToString(log.Texts());
}

// Parameters are looked up by name, so a renamed or retyped one in the content would break the
// link to the game. The table pairs each name with the type it must have.
TEST(CharacterLooks, TheStateMachinesHaveTheParametersTheGameSets) {
    TestEngine te;
    struct Want {
        const char* machine;
        const char* name;
        AnimatorParameterType type;
    };
    const Want wants[] = {
        {"Hero", "DistanceToTarget", AnimatorParameterType::Float},
        {"Hero", "Grounded", AnimatorParameterType::Bool},
        {"Hero", "YVelocity", AnimatorParameterType::Float},
        {"Raccoon", "Moving", AnimatorParameterType::Bool},
        {"Raccoon", "Attacking", AnimatorParameterType::Trigger},
        {"Raccoon", "Die", AnimatorParameterType::Trigger},
    };
    for (const Want& w : wants) {
        auto machine = AnimationLibrary::Controller(w.machine);
        ASSERT_TRUE(machine) << w.machine;
        int p = machine->FindParameter(w.name);
        // A negative index means the name was not found. The assert has to stop the test here,
        // before the index is used on the list.
        ASSERT_GE(p, 0) << w.machine << " " << w.name;
        EXPECT_EQ(machine->parameters[p].type, w.type) << w.machine << " " << w.name;
    }
}

TEST(CharacterLooks, TheHeroFacesForwardAndHasSlotsForAHatAndGlasses) {
    TestEngine te;
    LoadPlayerScene(te, Vec3(0, 1, 0));
    Transform& root = PlayerMove::GetInstance()->transform();
    // Gives a part's position in the root's own space, so the numbers below do not depend on where
    // the player stands. A missing part is reported as a failure and counts as the origin, which
    // lets the other parts still be checked.
    auto local = [&](const char* path) {
        Transform* t = root.Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? root.InverseTransformPoint(t->position()) : Vec3(0.0f);
    };
    Vec3 hat = local("Model/Hips/Head/HatSlot");
    Vec3 glasses = local("Model/Hips/Head/GlassesSlot");
    Vec3 head = local("Model/Hips/Head/Face");
    EXPECT_GT(hat.y, head.y + 0.4f) << "on the crown";
    EXPECT_NEAR(hat.x, 0.0f, 1e-4f);
    EXPECT_GT(glasses.z, head.z + 0.4f) << "in front of the face";
    EXPECT_NEAR(glasses.y, local("Model/Hips/Head/EyeL").y, 0.05f) << "at the eyes' height";
    // Eyes, nose and shoes point along the character's forward (+z).
    for (const char* part : {"Model/Hips/Head/EyeL", "Model/Hips/Head/EyeR", "Model/Hips/Head/Nose"})
        EXPECT_GT(local(part).z, head.z + 0.3f) << part;
    EXPECT_GT(local("Model/Hips/LegL/Foot").z, local("Model/Hips/LegL").z) << "toes forward";
    // The feet stand on the bottom of the capsule, where the ground is.
    EXPECT_NEAR(local("Model/Hips/LegL/Foot").y, -1.0f + 0.08f, 0.03f);
}
