// Scripted runs through the Sandbox: the player's sounds and effects as the
// scene shows them, read from the sound player's objects and the particle
// manager's effects, never from the components that make them.
#include <gtest/gtest.h>

#include <map>

#include "FeedbackRecorder.h"
#include "PlayerTestSupport.h"
#include "engine/particles/ParticleWorld.h"

namespace {
// feedback.txt: run at the step and jump onto it, run over its far edge and
// drop to the ground, stop, jump in place.
struct FeedbackRun {
    TestEngine te;
    FeedbackRecorder rec;
    PlayerMove* pm = nullptr;
    struct Frame {
        Vec3 position;
        bool grounded;
        float ofGroundTime;
    };
    std::map<long long, Frame> frames;

    FeedbackRun() {
        LoadSandbox(te, "feedback.txt");
        pm = PlayerMove::GetInstance();
        for (int f = 0; f < 480; ++f) {
            te.Frames(1);
            rec.Scan();
            frames[Time::frameCount()] = {pm->transform().position(), pm->grounded, pm->ofGroundTime};
        }
    }
    // Seconds in the air that the landing heard in `landing`'s frame counted.
    float AirTime(const SeenObject& landing) const {
        return static_cast<float>(landing.fixedTime) - frames.at(landing.frame).ofGroundTime;
    }
};
}  // namespace

TEST(SandboxFeedback, EveryTakeOffSoundsAndShowsTheRingAndTheTrail) {
    FeedbackRun r;
    auto jumps = r.rec.Sounds("P_Jump");
    ASSERT_EQ(jumps.size(), 2u) << "onto the step, and in place";
    auto rings = r.rec.Effects("JumpCircle"), trails = r.rec.Effects("JumpTrail");
    ASSERT_EQ(rings.size(), jumps.size());
    ASSERT_EQ(trails.size(), jumps.size());
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        EXPECT_EQ(rings[i].frame, jumps[i].frame);
        EXPECT_EQ(trails[i].frame, jumps[i].frame);
        EXPECT_EQ(jumps[i].parent.Get(), &r.pm->transform());
        EXPECT_EQ(trails[i].parent.Get(), &r.pm->transform()) << "the trail travels with the character";
        EXPECT_EQ(rings[i].parent.Get(), nullptr);
        // Both jumps start from the ground: the ring lies just above it.
        EXPECT_NEAR(rings[i].position.y, 0.05f, 0.01f);
        const Vec3 player = r.frames.at(jumps[i].frame).position;
        EXPECT_NEAR(rings[i].position.x, player.x, 0.25f);
        EXPECT_NEAR(rings[i].position.z, player.z, 0.25f);
    }
}

TEST(SandboxFeedback, LandingsAreAsLoudAsTheAirTimeAndOnlyLongOnesRaiseDust) {
    FeedbackRun r;
    auto landings = r.rec.Sounds("P_Land");
    auto dust = r.rec.Effects("HitGround");
    ASSERT_GE(landings.size(), 5u);
    int shortOnes = 0, longOnes = 0;
    std::size_t nextDust = 0;
    for (const SeenObject& landing : landings) {
        const float air = r.AirTime(landing);
        EXPECT_NEAR(landing.volume, math::Clamp01(air), 1e-5f) << "landing in frame " << landing.frame;
        EXPECT_EQ(landing.parent.Get(), &r.pm->transform());
        if (air > 0.5f) {
            ++longOnes;
            ASSERT_LT(nextDust, dust.size()) << "no dust after " << air << " s in the air";
            const SeenObject& d = dust[nextDust++];
            EXPECT_EQ(d.frame, landing.frame);
            const Vec3 player = r.frames.at(landing.frame).position;
            EXPECT_NEAR(d.position.y, player.y - 1.0f, 0.2f) << "one unit below the pivot";
            EXPECT_NEAR(d.position.x, player.x, 0.2f);
            EXPECT_NEAR(d.position.z, player.z, 0.2f);
        } else {
            ++shortOnes;
            for (const SeenObject& d : dust)
                EXPECT_NE(d.frame, landing.frame) << "dust after only " << air << " s";
        }
    }
    EXPECT_EQ(nextDust, dust.size()) << "dust only with long landings";
    EXPECT_GE(shortOnes, 2) << "the level's first contact and the drop off the step";
    EXPECT_EQ(longOnes, 2) << "onto the step, and the jump in place";
    // The drop off the step's far edge: a short hop, heard at its air time.
    bool drop = false;
    for (const SeenObject& landing : landings) {
        const float air = r.AirTime(landing);
        if (air > 0.3f && air < 0.5f && r.frames.at(landing.frame).position.z < -11.0f) drop = true;
    }
    EXPECT_TRUE(drop);
}

TEST(SandboxFeedback, FootstepsFollowBackToBackWhileRunning) {
    FeedbackRun r;
    auto steps = r.rec.Sounds("P_Step");
    ASSERT_GE(steps.size(), 10u);
    for (const SeenObject& s : steps) {
        EXPECT_TRUE(r.frames.at(s.frame).grounded) << "a step in the air, frame " << s.frame;
        EXPECT_EQ(s.parent.Get(), &r.pm->transform());
    }
    // Across the step's top (landed in frame 96, stick from frame 120 until
    // it runs off the far edge): each step starts right after the last.
    int onTop = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        if (steps[i - 1].frame < 125 || !r.frames.at(steps[i].frame).grounded ||
            r.frames.at(steps[i].frame).position.y < 1.5f)
            continue;
        ++onTop;
        ASSERT_GE(steps[i - 1].goneFrame, 0);
        EXPECT_GE(steps[i].frame - steps[i - 1].goneFrame, 1);
        EXPECT_LE(steps[i].frame - steps[i - 1].goneFrame, 2) << "step " << i;
    }
    EXPECT_GE(onTop, 4);
    // Standing still at the end: no steps after the stick was let go and the
    // last jump landed.
    for (const SeenObject& s : steps) EXPECT_LT(s.frame, 210);
}

TEST(SandboxFeedback, TheRunLeavesNothingBehind) {
    FeedbackRun r;
    // 480 frames is 8 s, more than 2 s after the last landing: every effect
    // and sound of the run has gone.
    for (const SeenObject& e : r.rec.effects) EXPECT_FALSE(e.object) << e.what << " from frame " << e.frame;
    for (const SeenObject& s : r.rec.sounds) EXPECT_FALSE(s.object) << s.what << " from frame " << s.frame;
    EXPECT_EQ(ParticleWorld::Get()->SystemCount(), 0u);
    EXPECT_EQ(ParticleWorld::Get()->Pool().BlocksInUse(), 0u);
}
