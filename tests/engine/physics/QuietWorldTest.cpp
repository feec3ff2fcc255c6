// A world at rest does little work each step: only transforms that changed
// are looked at, and contacts between sleeping objects are not looked at
// again. What moves after a long quiet spell must still be seen, by rays and
// by triggers, and what rests must still be heard (stays every step).
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;

// A ball resting on the ground inside a trigger zone, and a crate off to the
// side; long enough (over Bullet's 2 s) for everything to fall asleep.
struct Resting {
    TestEngine te;
    GameObject* ground = MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject* zone = MakeBox("Zone", Vec3(0, 0.5f, 0), Vec3(2, 2, 2), true);
    PhysicsRecorder* zoneRec = zone->AddComponent<PhysicsRecorder>();
    Rigidbody* ball = MakeBall("Ball", Vec3(0, 0.5f, 0));
    GameObject* crate = MakeBox("Crate", Vec3(6, 0.5f, 0), Vec3(1));
    Resting() {
        te.Frames(200, kStep);
        EXPECT_TRUE(ball->IsSleeping());
    }
    int StaysIn(int frames) {
        int before = zoneRec->Count("stay");
        te.Frames(frames, kStep);
        return zoneRec->Count("stay") - before;
    }
};

float GroundHitY(Vec3 from) {
    RaycastHit hit;
    return Physics::Raycast(from, Vec3(0, -1, 0), hit, 20.0f) ? hit.point.y : -100.0f;
}

TEST(QuietWorld, SleepingBodyInATriggerStaysEveryStep) {
    Resting r;
    EXPECT_EQ(r.zoneRec->Count("enter"), 1);
    EXPECT_EQ(r.StaysIn(50), 50);
    EXPECT_EQ(r.zoneRec->Count("exit"), 0);
    EXPECT_TRUE(r.ball->IsSleeping());
}

TEST(QuietWorld, ColliderMovedAfterTheQuietIsSeenByRays) {
    Resting r;
    EXPECT_NEAR(GroundHitY(Vec3(6, 5, 0)), 1.0f, 1e-4f);
    r.crate->transform.SetPosition(Vec3(-6, 0.5f, 0));
    r.te.Frames(1, kStep);
    EXPECT_NEAR(GroundHitY(Vec3(6, 5, 0)), 0.0f, 1e-4f) << "the crate left";
    EXPECT_NEAR(GroundHitY(Vec3(-6, 5, 0)), 1.0f, 1e-4f) << "and is seen where it went";
    // Moved through its parent: a child collider follows its ancestors.
    GameObject* holder = Engine::Get().CreateObject("Holder");
    r.crate->transform.SetParent(&holder->transform);
    r.te.Frames(100, kStep);
    holder->transform.SetPosition(Vec3(0, 0, 5));
    r.te.Frames(1, kStep);
    EXPECT_NEAR(GroundHitY(Vec3(-6, 5, 5)), 1.0f, 1e-4f);
    EXPECT_NEAR(GroundHitY(Vec3(-6, 5, 0)), 0.0f, 1e-4f);
}

TEST(QuietWorld, SleepingBodyTeleportedOutOfTheTriggerExitsAndBackInEnters) {
    Resting r;
    r.ball->transform().SetPosition(Vec3(4, 0.5f, 4));
    r.te.Frames(2, kStep);
    EXPECT_EQ(r.zoneRec->Count("exit"), 1);
    EXPECT_EQ(r.StaysIn(150), 0);
    EXPECT_TRUE(r.ball->IsSleeping());
    r.ball->transform().SetPosition(Vec3(0, 0.5f, 0));
    r.te.Frames(1, kStep);
    EXPECT_EQ(r.zoneRec->Count("enter"), 2);
    EXPECT_EQ(r.StaysIn(150), 150) << "asleep again inside: stays all the way";
}

TEST(QuietWorld, TriggerMovedAwayFromASleepingBodyLetsItGo) {
    Resting r;
    r.zone->transform.SetPosition(Vec3(-8, 0.5f, 0));
    // The pair goes when the broadphase notices; from then on, no more stays.
    r.te.Frames(60, kStep);
    EXPECT_EQ(r.zoneRec->Count("exit"), 1);
    EXPECT_EQ(r.zoneRec->calls.back().what, "exit");
    EXPECT_EQ(r.StaysIn(20), 0);
}

TEST(QuietWorld, BodyMovedWhileSwitchedOffIsPlacedWhereItWasPut) {
    Resting r;
    // Off, moved and on again with no step in between: nothing watched the
    // move, so switching on must look.
    r.ball->gameObject()->SetActive(false);
    r.ball->transform().SetPosition(Vec3(6, 3, 0));
    r.ball->gameObject()->SetActive(true);
    r.te.Frames(100, kStep);
    EXPECT_NEAR(r.ball->position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(r.ball->position().y, 1.5f, 0.02f) << "resting on the crate";
    EXPECT_EQ(r.zoneRec->calls.back().what, "exit");
}
}  // namespace
