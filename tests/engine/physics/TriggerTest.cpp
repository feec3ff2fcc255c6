/*
 * Checks the callbacks that physics sends when colliders overlap or touch. PhysicsRecorder
 * components note the calls their object receives, and the tests read those lists after running
 * frames of one step each. The Fly fixture supplies a ball crossing a trigger, and some tests hook
 * onCall on a recorder to change the world from inside a callback. The collision test checks that
 * each side gets the contact as seen from its own position.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;

// A ball flying at 5 units/s through a 1-unit trigger cube: inside for
// about 0.4 s (ball diameter + cube) = 20 steps.
struct Fly {
    // Must stay the first member: the initialisers below create their objects in this engine, in
    // the order of declaration.
    TestEngine te;
    GameObject* zone = MakeBox("Zone", Vec3(0, 0, 0), Vec3(1), true);
    PhysicsRecorder* zoneRec = zone->AddComponent<PhysicsRecorder>();
    Rigidbody* ball = MakeBall("Ball", Vec3(-2, 0, 0), 0.5f, false);
    PhysicsRecorder* ballRec = ball->gameObject()->AddComponent<PhysicsRecorder>();
    Fly() {
        te.Frames(1, kStep);
        ball->SetVelocity(Vec3(5, 0, 0));
    }
};

TEST(Triggers, EnterStayExitOncePerStepOnBothSides) {
    Fly f;
    // The ball moves 5 * 0.02 = 0.1 per step, so it touches the zone at x = -1 after 10 steps,
    // leaves at x = 1 after 30 and is well clear by 60.
    f.te.Frames(60, kStep);
    for (PhysicsRecorder* r : {f.zoneRec, f.ballRec}) {
        EXPECT_EQ(r->Count("enter"), 1);
        EXPECT_EQ(r->Count("exit"), 1);
        EXPECT_GE(r->Count("stay"), 15);
        EXPECT_LE(r->Count("stay"), 22);
        // One call per step, enter first, exit last.
        ASSERT_FALSE(r->calls.empty());
        EXPECT_EQ(r->calls.front().what, "enter");
        EXPECT_EQ(r->calls.back().what, "exit");
        // One frame makes one step, so rising frame numbers mean that no step sent two calls.
        for (std::size_t i = 1; i < r->calls.size(); ++i) EXPECT_GT(r->calls[i].frame, r->calls[i - 1].frame);
        EXPECT_EQ(r->Count("collision"), 0) << "triggers never collide";
    }
    EXPECT_EQ(f.zoneRec->calls.front().other, "Ball");
    EXPECT_EQ(f.ballRec->calls.front().other, "Zone");
    EXPECT_NEAR(f.ball->velocity().x, 5.0f, 1e-5f) << "a trigger does not slow the ball";
}

TEST(Triggers, BodyObjectHearsAboutItsChildCollider) {
    TestEngine te;
    MakeBox("Zone", Vec3(0, 0, 0), Vec3(1), true);
    GameObject* root = Engine::Get().CreateObject("Root");
    root->transform.SetPosition(Vec3(0, 3, 0));
    auto* rec = root->AddComponent<PhysicsRecorder>();
    auto* rb = root->AddComponent<Rigidbody>();
    // The body on the root has no collider of its own. The child's collider belongs to it, and
    // both objects must get the call.
    GameObject* child = Engine::Get().CreateObject("Feet", &root->transform);
    child->transform.SetLocalPosition(Vec3(0, -0.5f, 0));
    child->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* childRec = child->AddComponent<PhysicsRecorder>();
    te.Frames(60, kStep);
    EXPECT_EQ(rec->Count("enter"), 1);
    EXPECT_EQ(childRec->Count("enter"), 1);
    EXPECT_LT(rb->position().y, 0.0f);
}

enum class Removal { Deactivate, Destroy, DisableCollider, DeactivateInCallback };

class TriggerRemovalTest : public ::testing::TestWithParam<Removal> {};

TEST_P(TriggerRemovalTest, LeavingTheWorldInsideGivesOneExit) {
    Fly f;
    f.te.Frames(20, kStep);  // well inside (centre at x = 0)
    ASSERT_EQ(f.zoneRec->Count("enter"), 1);
    GameObject* ballGo = f.ball->gameObject();
    switch (GetParam()) {
        case Removal::Deactivate:
            ballGo->SetActive(false);
            break;
        case Removal::Destroy:
            // After this the ball must not be touched again, so the checks below go through the
            // zone's recorder and the name it stored.
            Destroy(ballGo);
            break;
        case Removal::DisableCollider:
            ballGo->GetComponent<SphereCollider>()->SetEnabled(false);
            break;
        case Removal::DeactivateInCallback:
            f.zoneRec->onCall = [&](const std::string& what, Collider& other) {
                if (what == "stay") other.gameObject()->SetActive(false);
            };
            break;
    }
    f.te.Frames(30, kStep);
    EXPECT_EQ(f.zoneRec->Count("enter"), 1);
    EXPECT_EQ(f.zoneRec->Count("exit"), 1);
    EXPECT_EQ(f.zoneRec->calls.back().what, "exit");
    EXPECT_EQ(f.zoneRec->calls.back().other, "Ball");
    if (GetParam() == Removal::Deactivate) {
        // Back in the world inside the zone: a new enter.
        f.ball->transform().SetPosition(Vec3(0, 0, 0));
        ballGo->SetActive(true);
        // With no speed the ball stays in the zone, so the three steps give just one more enter.
        f.ball->SetVelocity(Vec3(0.0f));
        f.te.Frames(3, kStep);
        EXPECT_EQ(f.zoneRec->Count("enter"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerRemovalTest,
                         ::testing::Values(Removal::Deactivate, Removal::Destroy, Removal::DisableCollider,
                                           Removal::DeactivateInCallback));

TEST(Triggers, DestroyingTheZoneInsideACallbackIsSafe) {
    Fly f;
    int exits = 0;
    f.ballRec->onCall = [&](const std::string& what, Collider& other) {
        // The zone is destroyed in the middle of the enter call about it, yet the ball must still
        // hear one exit.
        if (what == "enter") Destroy(other.gameObject());
        if (what == "exit") ++exits;
    };
    f.te.Frames(30, kStep);
    EXPECT_EQ(f.ballRec->Count("enter"), 1);
    EXPECT_EQ(exits, 1);
    // Only the ball's collider is left.
    EXPECT_EQ(Engine::Get().GetSystem<PhysicsSystem>()->ColliderCount(), 1u);
}

TEST(Collisions, EnterOnceWithContactsSeenFromEachSide) {
    TestEngine te;
    GameObject* ground = MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    auto* groundRec = ground->AddComponent<PhysicsRecorder>();
    Rigidbody* ball = MakeBall("Ball", Vec3(0, 2, 0));
    auto* ballRec = ball->gameObject()->AddComponent<PhysicsRecorder>();
    // The ball's underside falls from 1.5 to the ground's top at 0 and reaches about sqrt(2 * 9.81
    // * 1.5) = 5.4 units/s, hence the bound of 4 below.
    te.Frames(100, kStep);  // falls ~1.5 units, lands, rests
    ASSERT_EQ(ballRec->Count("collision"), 1);
    ASSERT_EQ(groundRec->Count("collision"), 1);
    const Collision& c = ballRec->collisions[0];
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f) << "normal from the other towards this";
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    // The value is the other's velocity minus this one's: 0 - (-5.4) points up for the ball, and
    // the ground gets the opposite sign.
    EXPECT_GT(c.relativeVelocity.y, 4.0f);
    const Collision& g = groundRec->collisions[0];
    EXPECT_EQ(g.rigidbody, ball);
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_LT(g.relativeVelocity.y, -4.0f);
}
}  // namespace
