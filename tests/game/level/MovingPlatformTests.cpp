/*
 * Drives a platform probe and a platform mover through a small test engine and checks the rates
 * and positions they give. The probe tests shift the transform by hand, run a frame so that the
 * displacement lands in m_Velocity, then read GetVelocity, which turns it into a rate. Most reads
 * come after deltaTime is set to 0.02, because a caller may ask inside a physics step, whose
 * length must not change the answer.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/level/MovingPlatform.h"
#include "game/level/PlatformMover.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace {
MovingPlatform* LoadProbe(TestEngine& te, float multiplier) {
    // The start is about 50 units from the origin, so a probe that measured its first move from
    // zero would report a huge one.
    Json scene = Json::parse(R"({"objects":[{"name":"Platform","position":[40,2,-30],
        "components":[{"type":"MovingPlatform"}]}]})");
    scene["objects"][0]["components"][0]["m_Multiplier"] = multiplier;
    te->RegisterScene("P", scene);
    EXPECT_TRUE(te->LoadSceneNow("P"));
    return FindObjectOfType<MovingPlatform>();
}
}  // namespace

TEST(MovingPlatform, FirstFrameReportsNoMoveRatherThanTheDistanceFromTheOrigin) {
    TestEngine te;
    MovingPlatform* probe = LoadProbe(te, 1.0f);
    Time::Current().deltaTime = 0.02f;
    EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "before any frame";
    te.Frames(1);
    Time::Current().deltaTime = 0.02f;
    EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "stood still through its first frame";
}

TEST(MovingPlatform, DisplacementOverTheFrameTimeItTookTimesMultiplier) {
    // 0.1 unit in one frame: 5 units/s when the frame lasted 0.02 s, 6 when it
    // lasted 1/60 s, whatever step length the caller reads it in.
    struct Case {
        // expected is 0.1 / frameTime * multiplier; the second row gives 0.1 / 0.02 * 2.5 = 12.5.
        float frameTime, multiplier, expected;
    } cases[] = {
        {0.02f, 1.0f, 5.0f}, {0.02f, 2.5f, 12.5f}, {1.0f / 60.0f, 1.0f, 6.0f}, {1.0f / 30.0f, 1.0f, 3.0f}};
    for (const Case& c : cases) {
        TestEngine te;
        MovingPlatform* probe = LoadProbe(te, c.multiplier);
        te.Frames(2, c.frameTime);
        probe->transform().Translate(Vec3(0.1f, 0.0f, 0.0f), true);
        te.Frames(1, c.frameTime);
        // m_Velocity is the bare displacement, with neither time nor multiplier in it, so it is
        // 0.1 for the 2.5 row as well.
        EXPECT_NEAR(probe->m_Velocity.x, 0.1f, 1e-5f);
        Time::Current().deltaTime = 0.02f;  // as inside a physics step
        EXPECT_NEAR(probe->GetVelocity().x, c.expected, 1e-3f) << c.frameTime << " s frame";
        te.Frames(1, c.frameTime);
        EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "still during the last frame";
    }
}

TEST(MovingPlatform, PausedFrameReportsNoRate) {
    TestEngine te;
    MovingPlatform* probe = LoadProbe(te, 1.0f);
    te.Frames(2);
    Time::SetTimeScale(0.0f);
    te.Frames(1);
    probe->transform().Translate(Vec3(1.0f, 0.0f, 0.0f), true);  // moved by code while paused
    te.Frames(1);
    // The move is recorded even while paused, so the zero below comes from the frame having taken
    // no game time, not from a missed move. Dividing by the reader's 0.02 would give 50 units/s.
    ASSERT_NEAR(probe->m_Velocity.x, 1.0f, 1e-5f);
    Time::Current().deltaTime = 0.02f;
    EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "a move that took no game time has no rate";
    Time::SetTimeScale(1.0f);
}

TEST(MovingPlatform, SwitchedOffItReportsNoMoveAndResumesFromWhereItStands) {
    TestEngine te;
    MovingPlatform* probe = LoadProbe(te, 1.0f);
    te.Frames(2);
    probe->transform().Translate(Vec3(0.1f, 0.0f, 0.0f), true);
    te.Frames(1);
    ASSERT_NEAR(probe->m_Velocity.x, 0.1f, 1e-5f);
    probe->SetEnabled(false);
    Time::Current().deltaTime = 0.02f;
    EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "no stale move while off";
    probe->transform().Translate(Vec3(3.0f, 0.0f, 0.0f), true);  // moved while off
    te.Frames(2);
    probe->SetEnabled(true);
    // The first frame after switching on only takes a new starting position; counting the 3 units
    // moved while off would read as a jump.
    te.Frames(1);
    Time::Current().deltaTime = 0.02f;
    EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "the move made while off is not one frame's travel";
    probe->transform().Translate(Vec3(0.0f, 0.0f, 0.2f), true);
    te.Frames(1);
    EXPECT_NEAR(probe->m_Velocity.z, 0.2f, 1e-5f);
}

TEST(PlatformMover, SlidesToTheEndPausesAndComesBack) {
    TestEngine te;
    te->RegisterScene("M", Json::parse(R"({"objects":[{"name":"Platform","position":[0,1,0],
        "components":[{"type":"BoxCollider","size":[2,0.4,2]},
                      {"type":"PlatformMover","travel":[2,0,0],"speed":2,"pause":0.5}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("M"));
    auto* mover = FindObjectOfType<PlatformMover>();
    auto* body = mover->gameObject()->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << "the mover makes its object a kinematic body";
    EXPECT_TRUE(body->isKinematic);
    te.Frames(1, 0.02f);
    te.Frames(10, 0.02f);
    EXPECT_NEAR(body->position().x, 0.44f, 1e-4f) << "0.04 a step";
    // That makes 51 steps of 0.04: the 2 units are covered in 50, and the 0.5 s pause lasts 25
    // more. After the next 50 frames the pause is over and the way back has begun.
    te.Frames(40, 0.02f);
    EXPECT_NEAR(body->position().x, 2.0f, 1e-4f) << "arrived and pausing";
    te.Frames(50, 0.02f);
    EXPECT_LT(body->position().x, 2.0f) << "on its way back";
}
