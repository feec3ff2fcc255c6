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

TEST(MovingPlatform, DisplacementOverTheFixedStepTimesMultiplier) {
    for (float multiplier : {1.0f, 2.5f}) {
        TestEngine te;
        MovingPlatform* probe = LoadProbe(te, multiplier);
        te.Frames(2);
        probe->transform().Translate(Vec3(0.1f, 0.0f, 0.0f), true);
        te.Frames(1);
        EXPECT_NEAR(probe->m_Velocity.x, 0.1f, 1e-5f);
        Time::Current().deltaTime = 0.02f;  // as inside a physics step
        EXPECT_NEAR(probe->GetVelocity().x, 5.0f * multiplier, 1e-3f);
        te.Frames(1);
        Time::Current().deltaTime = 0.02f;
        EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f)) << "still during the last frame";
    }
}

TEST(MovingPlatform, PausedFrameReportsNoRate) {
    TestEngine te;
    MovingPlatform* probe = LoadProbe(te, 1.0f);
    probe->m_Velocity = Vec3(1, 0, 0);
    Time::Current().deltaTime = 0.0f;
    EXPECT_EQ(probe->GetVelocity(), Vec3(0.0f));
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
    te.Frames(40, 0.02f);
    EXPECT_NEAR(body->position().x, 2.0f, 1e-4f) << "arrived and pausing";
    te.Frames(50, 0.02f);
    EXPECT_LT(body->position().x, 2.0f) << "on its way back";
}
