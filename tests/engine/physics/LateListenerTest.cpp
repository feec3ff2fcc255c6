// Delivery skips pairs nobody listens to, but pair tracking must not: a
// listener that joins while a pair is touching hears the rest of it, and one
// that joins during an earlier callback of the same step hears its pair in
// that step.
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;

enum class Where { Zone, BallRoot, Feet };
enum class How { Add, Enable };
struct LateCase {
    Where where;
    How how;
};

class LateListenerTest : public ::testing::TestWithParam<LateCase> {};

// A body flying at 5 units/s through a trigger cube, its collider on a child
// object, nobody listening at first.
TEST_P(LateListenerTest, JoiningInsideGetsStayThenExitButNoEnter) {
    TestEngine te;
    GameObject* zone = MakeBox("Zone", Vec3(0, 0, 0), Vec3(1), true);
    GameObject* root = Engine::Get().CreateObject("Ball");
    root->transform.SetPosition(Vec3(-2, 0, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* feet = Engine::Get().CreateObject("Feet", &root->transform);
    feet->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* host = GetParam().where == Where::Zone       ? zone
                       : GetParam().where == Where::BallRoot ? root
                                                             : feet;
    PhysicsRecorder* rec = nullptr;
    if (GetParam().how == How::Enable) {
        rec = host->AddComponent<PhysicsRecorder>();
        rec->SetEnabled(false);
    }
    te.Frames(1, kStep);
    rb->SetVelocity(Vec3(5, 0, 0));
    te.Frames(20, kStep);  // well inside
    if (GetParam().how == How::Add)
        rec = host->AddComponent<PhysicsRecorder>();
    else
        rec->SetEnabled(true);
    ASSERT_TRUE(rec->calls.empty());

    te.Frames(1, kStep);
    ASSERT_EQ(rec->calls.size(), 1u);
    EXPECT_EQ(rec->calls[0].what, "stay");
    EXPECT_EQ(rec->calls[0].other, GetParam().where == Where::Zone ? "Feet" : "Zone");

    te.Frames(30, kStep);
    EXPECT_EQ(rec->Count("enter"), 0);
    EXPECT_EQ(rec->Count("exit"), 1);
    EXPECT_EQ(rec->calls.back().what, "exit");
    for (std::size_t i = 1; i < rec->calls.size(); ++i)
        EXPECT_GT(rec->calls[i].frame, rec->calls[i - 1].frame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateListenerTest,
    ::testing::Values(LateCase{Where::Zone, How::Add}, LateCase{Where::Zone, How::Enable},
                      LateCase{Where::BallRoot, How::Add}, LateCase{Where::BallRoot, How::Enable},
                      LateCase{Where::Feet, How::Add}, LateCase{Where::Feet, How::Enable}));

TEST(LateListeners, AddedByAnEarlierTriggerPairHearsItsPairInTheSameStep) {
    TestEngine te;
    // Pairs go out in creation order of the colliders: (First, Ball) before (Second, Ball).
    GameObject* first = MakeBox("First", Vec3(0, 0, 0), Vec3(1), true);
    GameObject* second = MakeBox("Second", Vec3(0, 0, 0), Vec3(1), true);
    MakeBall("Ball", Vec3(0, 0, 0), 0.5f, false);
    auto* firstRec = first->AddComponent<PhysicsRecorder>();
    PhysicsRecorder* added = nullptr;
    long long addedAt = -1;
    firstRec->onCall = [&](const std::string&, Collider&) {
        if (added) return;
        added = second->AddComponent<PhysicsRecorder>();
        addedAt = Time::frameCount();
    };
    te.Frames(3, kStep);
    ASSERT_NE(added, nullptr);
    ASSERT_FALSE(added->calls.empty());
    EXPECT_EQ(added->calls[0].what, "enter");
    EXPECT_EQ(added->calls[0].frame, addedAt);
    EXPECT_EQ(added->Count("enter"), 1);
}

TEST(LateListeners, AddedByAnEarlierCollisionHearsItsPairWithContacts) {
    TestEngine te;
    // Two identical drops landing in the same step; only the first ground listens.
    GameObject* ground1 = MakeBox("Ground1", Vec3(0, -0.5f, 0), Vec3(2, 1, 2));
    GameObject* ground2 = MakeBox("Ground2", Vec3(10, -0.5f, 0), Vec3(2, 1, 2));
    MakeBall("Ball1", Vec3(0, 2, 0));
    Rigidbody* ball2 = MakeBall("Ball2", Vec3(10, 2, 0));
    auto* rec1 = ground1->AddComponent<PhysicsRecorder>();
    PhysicsRecorder* added = nullptr;
    rec1->onCall = [&](const std::string& what, Collider&) {
        if (what == "collision" && !added) added = ground2->AddComponent<PhysicsRecorder>();
    };
    te.Frames(100, kStep);
    ASSERT_EQ(rec1->Count("collision"), 1);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->Count("collision"), 1);
    EXPECT_EQ(added->calls[0].frame, rec1->calls[0].frame);
    const Collision& mine = rec1->collisions[0];
    const Collision& late = added->collisions[0];
    EXPECT_EQ(late.rigidbody, ball2);
    ASSERT_EQ(late.contacts.size(), mine.contacts.size());
    ASSERT_FALSE(late.contacts.empty());
    EXPECT_NEAR(late.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(late.contacts[0].point.y, mine.contacts[0].point.y, 1e-4f);
    EXPECT_NEAR(late.relativeVelocity.y, mine.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(late.impulse.y, mine.impulse.y, 1e-4f);
}
}  // namespace
