// The legacy clip player: Play, IsPlaying, Stop, Rewind, Sample.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"

namespace {
// A world with three clips registered under paths, and one player on the root that lists them in
// this order. The order matters: Play without a name takes the first, so "Slide" is the default
// clip.
struct LegacyWorld : AnimWorld {
    Animation* anim = nullptr;
    LegacyWorld() {
        // "Slide" moves the arm from x 1 to 3 in 1 s and stops; "Spin" loops
        // the leg's rotation; "Show" switches the leg on.
        AnimationLibrary::RegisterClip("Scenery/Slide", XClip("Arm", {{0, 1}, {1, 3}}, "Clamp"));
        AnimationLibrary::RegisterClip("Scenery/Spin",
                                       Json::parse(R"({"length": 2, "wrap": "Loop", "curves": [
            {"path": "Arm/Leg", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]]}]})"));
        // The name inside this clip, "Appear", differs from its path, which lets a test play it by
        // that name. Its one key sits at 0 s, so it has a pose but no stretch of time.
        AnimationLibrary::RegisterClip("Scenery/Show", Json::parse(R"({"name": "Appear", "curves": [
            {"path": "Arm/Leg", "property": "active", "keys": [[0, true]]}]})"));
        anim = root->AddComponent<Animation>();
        anim->clips = {"Scenery/Slide", "Scenery/Spin", "Scenery/Show"};
        // Turned off so that nothing runs until a test calls Play.
        anim->playAutomatically = false;
    }
};
}  // namespace

TEST(Animation, PlaysAClampedClipToItsEndAndStops) {
    LegacyWorld w;
    EXPECT_EQ(w.anim->GetClipCount(), 3);
    EXPECT_FALSE(w.anim->IsPlaying());
    ASSERT_TRUE(w.anim->Play());  // the first clip is the default
    EXPECT_TRUE(w.anim->IsPlaying("Slide"));
    EXPECT_TRUE(w.anim->IsPlaying("Scenery/Slide")) << "by path as well as by name";
    EXPECT_FALSE(w.anim->IsPlaying("Spin"));
    w.anim->Advance(0.5f);
    EXPECT_NEAR(w.ArmX(), 2.0f, 1e-5f);
    // Had this call restarted the clip, the next 0.25 s would end at x 1.5; going on from 0.5 s to
    // 0.75 s gives 1 + 2 * 0.75 = 2.5.
    EXPECT_TRUE(w.anim->Play("Slide")) << "already playing: not restarted";
    w.anim->Advance(0.25f);
    EXPECT_NEAR(w.ArmX(), 2.5f, 1e-5f);
    w.anim->Advance(0.5f);
    EXPECT_FALSE(w.anim->IsPlaying()) << "a clamped clip ends";
    EXPECT_FLOAT_EQ(w.ArmX(), 3.0f) << "on its last pose";
    w.anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(w.ArmX(), 3.0f);
    ASSERT_TRUE(w.anim->Play("Slide")) << "a finished clip plays again from the start";
    // A step of zero writes the pose of the clip's start without moving time, so the arm goes from
    // 3 back to 1.
    w.anim->Advance(0.0f);
    EXPECT_FLOAT_EQ(w.ArmX(), 1.0f);
}

TEST(Animation, ALoopPlaysUntilAnotherClipTakesOverAndLeavesItsPropertiesAlone) {
    LegacyWorld w;
    // Switched off first, so that finding the leg on later proves the one-key clip did it.
    w.leg->SetActive(false);
    ASSERT_TRUE(w.anim->Play("Spin"));
    for (int i = 0; i < 30; ++i) w.anim->Advance(0.25f);  // 7.5 s: 3.75 turns
    EXPECT_TRUE(w.anim->IsPlaying("Spin"));
    // One turn takes 2 s, so 7.5 s leaves three quarters of a turn, 270 degrees. Comparing by
    // angle avoids depending on how the same rotation is written down.
    EXPECT_NEAR(math::Angle(w.leg->transform.localRotation(), math::Euler(0, 270, 0)), 0.0f, 0.05f);
    ASSERT_TRUE(w.anim->Play("Appear"));  // the file's own name
    EXPECT_FALSE(w.anim->IsPlaying("Spin"));
    w.anim->Advance(0.1f);
    EXPECT_TRUE(w.leg->activeSelf());
    EXPECT_FALSE(w.anim->IsPlaying()) << "a one-pose clip is over at once";
    EXPECT_NEAR(math::Angle(w.leg->transform.localRotation(), math::Euler(0, 270, 0)), 0.0f, 0.05f)
        << "the spin's pose stays: only the playing clip's properties are written";
    EXPECT_FLOAT_EQ(w.ArmX(), 0.0f) << "nor did Slide, never played, touch the arm";
}

TEST(Animation, RewindSampleStopPutsTheFirstFrameBack) {
    LegacyWorld w;
    w.anim->Play();
    w.anim->Advance(0.8f);
    ASSERT_NEAR(w.ArmX(), 2.6f, 1e-5f);
    // The order counts: Rewind sets the time back, Sample writes the pose of that time, and Stop
    // then leaves the arm there, at 1 instead of 2.6.
    w.anim->Rewind();
    w.anim->Sample();
    w.anim->Stop();
    EXPECT_FLOAT_EQ(w.ArmX(), 1.0f);
    EXPECT_FALSE(w.anim->IsPlaying());
    w.anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(w.ArmX(), 1.0f) << "stopped";
    // The same after the clip had run to its end and stopped on its own.
    w.anim->Play();
    w.anim->Advance(2.0f);
    ASSERT_FALSE(w.anim->IsPlaying());
    w.anim->Rewind();
    w.anim->Sample();
    w.anim->Stop();
    EXPECT_FLOAT_EQ(w.ArmX(), 1.0f);
}

TEST(Animation, PlaysByItselfBeforeTheFirstFrameAndWarnsOfUnknownClips) {
    // The plain world is used here, with playAutomatically left at its default, so the first frame
    // both starts the clip and moves it on by 0.25 s.
    AnimWorld w;
    AnimationLibrary::RegisterClip("Scenery/Float", XClip("Arm", {{0, 0}, {1, 1}}, "Loop"));
    auto* anim = w.root->AddComponent<Animation>();
    anim->clips = {"Scenery/Float"};
    w.te.Frames(1, 0.25f);
    EXPECT_TRUE(anim->IsPlaying("Float"));
    EXPECT_NEAR(w.ArmX(), 0.25f, 1e-5f) << "advanced by the frame's game time";
    LogCapture log;
    EXPECT_FALSE(anim->Play("Sink"));
    EXPECT_TRUE(LogHas(log, "no clip named 'Sink'"));
    // A Play that finds no clip returns false and leaves the running one as it was.
    EXPECT_TRUE(anim->IsPlaying("Float"));
}
