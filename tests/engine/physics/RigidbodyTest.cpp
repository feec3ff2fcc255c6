/*
 * Drives a Rigidbody through whole frames of a test engine and checks the velocity and position
 * that come out. A test creates its TestEngine first, builds bodies in it and then runs te.Frames,
 * where a frame of kStep seconds makes one physics step. Between frames, SetVelocity shows at once
 * while AddForce waits for the next step. Further tests cover kinematic moves, teleports,
 * interpolation, repeatable results and loading bodies from scene JSON.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestUtil.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

namespace {
constexpr float kStep = 0.02f;

struct ForceCase {
    ForceMode mode;
    float mass;
    Vec3 push;
    Vec3 expectedVelocity;  // after one step, no gravity
};

class ForceModeTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModeTest, AppliesAtNextStepOnly) {
    TestEngine te;
    const ForceCase& c = GetParam();
    Rigidbody* rb = MakeBall("Ball", Vec3(0, 5, 0), 0.5f, false);
    rb->mass = c.mass;
    te.Frames(1, kStep);
    rb->AddForce(c.push, c.mode);
    rb->AddForce(c.push, c.mode);  // pushes before a step add up
    EXPECT_EQ(rb->velocity(), Vec3(0.0f)) << "a push must not show before the step";
    te.Frames(1, kStep);
    Vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expectedVelocity.x * 2, 1e-4f);
    EXPECT_NEAR(v.y, c.expectedVelocity.y * 2, 1e-4f);
    EXPECT_NEAR(v.z, c.expectedVelocity.z * 2, 1e-4f);
    te.Frames(1, kStep);
    EXPECT_NEAR(glm::length(rb->velocity() - v), 0.0f, 1e-5f) << "a push acts once";
}

// With kStep 0.02, Force gives 10 / 2 * 0.02 = 0.1 and Acceleration gives 10 * 0.02 = 0.2 whatever
// the mass. Impulse gives 8 / 4 = 2 with no step time in it, and VelocityChange uses neither mass
// nor time. These are the results of a single push; the test pushes twice and so doubles them.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{ForceMode::Force, 2.0f, Vec3(10, 0, 0), Vec3(10 / 2.0f * kStep, 0, 0)},
                      ForceCase{ForceMode::Acceleration, 2.0f, Vec3(0, 0, 10), Vec3(0, 0, 10 * kStep)},
                      ForceCase{ForceMode::Impulse, 4.0f, Vec3(0, 8, 0), Vec3(0, 2, 0)},
                      ForceCase{ForceMode::VelocityChange, 4.0f, Vec3(3, 0, -1), Vec3(3, 0, -1)}));

TEST(Rigidbody, SetVelocityIsImmediateAndPushesStackOnTop) {
    TestEngine te;
    Rigidbody* rb = MakeBall("Ball", Vec3(0, 5, 0), 0.5f, false);
    te.Frames(1, kStep);
    rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
    // The pending push is not in velocity() yet, so x is still 0 here. Setting the velocity does
    // not cancel the push either, and the next step brings x to 0 + 1 = 1.
    rb->SetVelocity(Vec3(rb->velocity().x, 0, 2));
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 2));
    te.Frames(1, kStep);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);
    EXPECT_NEAR(rb->position().z, 2.0f * kStep, 1e-4f);
}

TEST(Rigidbody, GravityDragAndFrozenAxes) {
    TestEngine te;
    Rigidbody* falling = MakeBall("Falling", Vec3(0, 50, 0));
    Rigidbody* frozen = MakeBall("Frozen", Vec3(5, 50, 0));
    frozen->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    Rigidbody* dragged = MakeBall("Dragged", Vec3(10, 50, 0), 0.5f, false);
    dragged->drag = 5.0f;
    te.Frames(1, kStep);
    dragged->SetVelocity(Vec3(10, 0, 0));
    frozen->SetVelocity(Vec3(1, 7, 0));
    // The frozen axis is cut out as the velocity is set, so 7 becomes 0 before a step runs.
    EXPECT_EQ(frozen->velocity(), Vec3(1, 0, 0));
    te.Frames(10, kStep);
    // The step before SetVelocity counts here too: 1 + 10 steps give -9.81 * 0.02 * 11 = -2.158.
    EXPECT_NEAR(falling->velocity().y, -9.81f * kStep * 11, 1e-3f);
    EXPECT_EQ(frozen->position().y, 50.0f);
    EXPECT_EQ(frozen->velocity().y, 0.0f);
    // A step divides the speed by 1 + drag * kStep = 1.1, so ten steps leave about 3.86. A plain
    // exponential decay would give 3.68 and miss the tolerance.
    EXPECT_NEAR(dragged->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 5.0f * kStep), 10.0f), 1e-3f);
}

TEST(Rigidbody, KinematicMovePositionGivesVelocityAndPushes) {
    TestEngine te;
    GameObject* pusher = MakeBox("Pusher", Vec3(0, 0.5f, 0), Vec3(1));
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Rigidbody* ball = MakeBall("Ball", Vec3(1.2f, 0.5f, 0), 0.5f, false);
    te.Frames(1, kStep);
    // Ten moves of 0.05, one per step, take the pusher from 0 to 0.5, so its velocity reads 0.05 /
    // 0.02 = 2.5. The gap to the ball is 1.2 - 0.5 - 0.5 = 0.2, so they meet after about four
    // moves and the rest push.
    for (int i = 0; i < 10; ++i) {
        rb->MovePosition(rb->position() + Vec3(0.05f, 0, 0));
        te.Frames(1, kStep);
    }
    EXPECT_NEAR(rb->position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(pusher->transform.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.05f / kStep, 1e-2f);
    EXPECT_GT(ball->velocity().x, 0.5f) << "the kinematic body pushes what it meets";
}

TEST(Rigidbody, TeleportByTransformKeepsVelocity) {
    TestEngine te;
    Rigidbody* rb = MakeBall("Ball", Vec3(0, 5, 0), 0.5f, false);
    te.Frames(1, kStep);
    rb->SetVelocity(Vec3(1, 0, 0));
    te.Frames(1, kStep);
    // Writing the transform moves the body without counting the jump as motion. The next step goes
    // on from x = 100 at the old speed and ends at 100 + 1 * 0.02.
    rb->transform().SetPosition(Vec3(100, 5, 0));
    te.Frames(1, kStep);
    EXPECT_NEAR(rb->position().x, 100.0f + kStep, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST(Rigidbody, InterpolationShowsInBetweenPoseWithoutTeleporting) {
    TestEngine te;
    Rigidbody* rb = MakeBall("Ball", Vec3(0, 5, 0), 0.5f, false);
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    te.Frames(1, kStep);
    rb->SetVelocity(Vec3(10, 0, 0));
    te.Frames(1, kStep);         // one step: x = 0.2
    te.Frames(1, kStep * 0.5f);  // no step; half way between the last two poses
    EXPECT_NEAR(rb->position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(rb->transform().position().x, 0.1f, 1e-4f);
    // If the shown x of 0.1 were read back as a new position, this step would end at 0.1 + 0.2 =
    // 0.3 instead of 0.4.
    te.Frames(1, kStep * 0.5f);  // a step; alpha 0 again
    EXPECT_NEAR(rb->position().x, 0.4f, 1e-5f) << "the shown pose must not be taken for a teleport";
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-4f);
}

// Hash of every body's pose bits after a scripted pile-up.
uint64_t RunPile() {
    TestEngine te;
    MakeBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 30; ++i) {
        GameObject* go = Engine::Get().CreateObject("B" + std::to_string(i));
        go->transform.SetPosition(Vec3((i % 5) * 0.3f, 1.0f + i * 0.6f, (i % 3) * 0.25f));
        go->transform.SetRotation(math::Euler(i * 7.0f, i * 13.0f, 0));
        if (i % 2)
            go->AddComponent<CapsuleCollider>();
        else
            go->AddComponent<BoxCollider>()->SetSize(Vec3(0.8f, 0.5f, 1.2f));
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    uint64_t h = 1469598103934665603ull;
    for (int f = 0; f < 150; ++f) {
        bodies[f % 30]->AddForce(Vec3(0.5f, 0, 0), ForceMode::Impulse);
        te.Frames(1, 1.0f / 60.0f);
    }
    for (Rigidbody* rb : bodies) {
        Vec3 p = rb->position();
        Quat q = rb->rotation();
        float vals[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        for (float v : vals) {
            uint32_t bits;
            // Hashing the bits instead of comparing values makes the smallest difference count,
            // even 0.0 against -0.0.
            std::memcpy(&bits, &v, 4);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return h;
}

// Each call builds its own engine, so state carried over from the first run could also make the
// hashes differ.
TEST(Rigidbody, SameInputsGiveBitIdenticalPoses) { EXPECT_EQ(RunPile(), RunPile()); }

TEST(Rigidbody, SceneFileFieldsReachTheBody) {
    TestEngine te;
    te->RegisterScene("P", Json::parse(R"({"objects":[
        {"name":"Ground","components":[{"type":"BoxCollider","size":[10,1,10],"material":{"dynamicFriction":0.2}}]},
        {"name":"Ball","position":[0,3,0],"components":[{"type":"SphereCollider","radius":0.25},
          {"type":"Rigidbody","mass":2,"drag":0.5,"interpolation":"Interpolate","constraints":["FreezeRotation"]}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("P"));
    auto* rb = FindObjectOfType<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2.0f);
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
    auto* ground = FindObjectOfType<BoxCollider>();
    EXPECT_EQ(ground->size(), Vec3(10, 1, 10));
    EXPECT_FLOAT_EQ(ground->material().dynamicFriction, 0.2f);
    // The box is 1 high and centred at y = 0, so its top is at 0.5. 120 steps are 2.4 s, enough
    // for the ball to fall 2.25 units and settle.
    te.Frames(120, kStep);
    EXPECT_NEAR(rb->position().y, 0.5f + 0.25f, 0.02f) << "the ball rests on the 10x1x10 ground";
}

TEST(Rigidbody, BadSceneFieldsFailTheLoad) {
    // In turn: an unknown constraint name, a direction of 3, a triangle that uses index 1 when the
    // only vertex is index 0, and an unknown material key.
    const char* bad[] = {
        R"({"objects":[{"name":"A","components":[{"type":"Rigidbody","constraints":["FreezeSideways"]}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"CapsuleCollider","direction":3}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"MeshCollider","vertices":[[0,0,0]],"triangles":[0,0,1]}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"BoxCollider","material":{"friction":1}}]}]})",
    };
    for (const char* doc : bad) {
        TestEngine te;
        te->RegisterScene("Bad", Json::parse(doc));
        EXPECT_FALSE(te->LoadSceneNow("Bad")) << doc;
        // A refused scene must leave nothing behind, not even a collider from before the bad
        // field.
        EXPECT_EQ(FindObjectOfType<Collider>(), nullptr) << doc;
    }
}
}  // namespace
