/*
 * Checks what CharacterMotor does to a Rigidbody: the set-up it applies on starting, the pushes
 * from MoveTo and ManageSpeed, the turns from the two Rotate calls, and the direct write of
 * SetSpeed. Each test builds its own MotorRig, whose constructor runs one frame so the motor has
 * started before it is used. Tests of pushes and turns then follow a fixed order: AsPhysicsStep,
 * one motor call, Step, and only then a look at the body, because the effect is read after the
 * physics step.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/CharacterMotor.h"
#include "support/TestEngine.h"

namespace {
// A floating body (no gravity, nothing to touch), so a step shows only what
// the motor pushed.
struct MotorRig {
    TestEngine te;
    GameObject* go = nullptr;
    Rigidbody* rb = nullptr;
    CharacterMotor* motor = nullptr;

    // `material`: the collider's material before the motor starts.
    explicit MotorRig(const PhysicMaterial& material = PhysicMaterial{}) {
        te->RegisterScene("Empty", Json::parse(R"({"objects":[]})"));
        te->LoadSceneNow("Empty");
        go = CreateGameObject("Body");
        go->transform.SetPosition(Vec3(0, 5, 0));
        rb = go->AddComponent<Rigidbody>();
        rb->useGravity = false;
        go->AddComponent<CapsuleCollider>()->SetMaterial(material);
        motor = go->AddComponent<CharacterMotor>();
        te.Frames(1, 0.02f);  // starts the motor and puts the body in the world
    }
    // One frame of exactly one physics step, with calls made as from that step.
    void Step() { te.Frames(1, 0.02f); }
    // The expected values scale with a 0.02 s step, so this has to come before a motor call made
    // from the test body rather than from inside a frame.
    void AsPhysicsStep() { Time::Current().deltaTime = 0.02f; }
};
}  // namespace

TEST(CharacterMotor, StartSetsMaterialInterpolationAndFrozenRotation) {
    PhysicMaterial authored;
    // Both combine modes start as Maximum, so the checks for Multiply cannot pass merely because
    // the motor left them alone.
    authored.frictionCombine = PhysicMaterialCombine::Maximum;
    authored.bounceCombine = PhysicMaterialCombine::Maximum;
    authored.bounciness = 0.3f;
    MotorRig r(authored);
    auto* col = r.go->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(col->material().dynamicFriction, 0.2f);
    EXPECT_FLOAT_EQ(col->material().staticFriction, 0.2f);
    EXPECT_EQ(col->material().frictionCombine, PhysicMaterialCombine::Multiply);
    EXPECT_EQ(col->material().bounceCombine, PhysicMaterialCombine::Multiply);
    EXPECT_FLOAT_EQ(col->material().bounciness, 0.3f) << "the bounciness is the collider's own";
    EXPECT_EQ(r.rb->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(r.rb->constraints, RigidbodyConstraints::FreezeRotation);
}

TEST(CharacterMotor, MoveToPushesOnlyBeyondTheStopDistance) {
    struct Case {
        // Offset of the target from the body. 0.7 counts as arrived and 0.71 does not, so the stop
        // distance includes its boundary.
        Vec3 offset;
        bool arrived;
        float pushX;
    } cases[] = {
        {{0.7f, 0, 0}, true, 0.0f},
        {{0.71f, 0, 0}, false, 35.0f * 0.02f},
        {{50.0f, 0, 0}, false, 35.0f * 0.02f},  // the push does not grow with distance
        {{0, 30.0f, 0}, true, 0.0f},            // straight above, vertical ignored: distance 0
    };
    for (const Case& c : cases) {
        MotorRig r;
        r.AsPhysicsStep();
        Vec3 from = r.go->transform.position();
        EXPECT_EQ(r.motor->MoveTo(from + c.offset), c.arrived) << c.offset.x << "," << c.offset.y;
        // The recorded distance is horizontal as well: a target 30 straight above gives 0, not 30.
        EXPECT_NEAR(r.motor->m_DisatanceToTarget, c.offset.y != 0 ? 0.0f : c.offset.x, 1e-5f);
        r.Step();
        EXPECT_NEAR(r.rb->velocity().x, c.pushX, 1e-4f) << c.offset.x;
        EXPECT_NEAR(r.rb->velocity().y, 0.0f, 1e-5f);
    }
}

TEST(CharacterMotor, ManageSpeedDoublesTheBrakeAboveTheLimitCountingVerticalSpeed) {
    struct Case {
        // The brake takes speed * 8 * 0.02 off the horizontal part: 5 * 0.16 = 0.8 once, 1.6 when
        // doubled.
        float vy;
        float expectedX;
    } cases[] = {
        {-9.0f, 5.0f - 1.6f},  // |(5, -9, 0)| = sqrt(106) > 10: braked twice
        {0.0f, 5.0f - 0.8f},   // under the limit: once
    };
    for (const Case& c : cases) {
        MotorRig r;
        r.rb->SetVelocity(Vec3(5.0f, c.vy, 0.0f));
        r.AsPhysicsStep();
        r.motor->ManageSpeed(8.0f, 10.0f, true);
        // Read before the step, so this is the horizontal velocity the brake was worked out from,
        // not the braked one.
        EXPECT_EQ(r.motor->currentSpeed, Vec3(5.0f, 0.0f, 0.0f));
        r.Step();
        EXPECT_NEAR(r.rb->velocity().x, c.expectedX, 1e-4f) << c.vy;
        EXPECT_NEAR(r.rb->velocity().y, c.vy, 1e-4f) << "only the horizontal part is braked";
    }
}

TEST(CharacterMotor, RotateToVelocityKeepsHeadingWhenNearlyAtRest) {
    MotorRig r;
    // Without a minimum speed this would turn the body by a share of 0.05 * 100 * 0.02 = 0.1,
    // about 9 degrees, far outside the tolerance below.
    r.rb->SetVelocity(Vec3(0.05f, 0, 0));
    r.AsPhysicsStep();
    r.motor->RotateToVelocity(100.0f, true);
    r.Step();
    EXPECT_LT(math::Angle(r.rb->rotation(), kQuatIdentity), 1e-3f);

    r.rb->SetVelocity(Vec3(5.0f, 0, 0));
    r.AsPhysicsStep();
    r.motor->RotateToVelocity(100.0f, true);  // 5 * 100 * 0.02 > 1: all the way
    r.Step();
    EXPECT_NEAR(math::EulerAngles(r.rb->rotation()).y, 90.0f, 0.01f);
}

TEST(CharacterMotor, RotateToDirectionTurnsAFixedShareOfTheRemainingAngle) {
    MotorRig r;
    float remaining = 90.0f;
    for (int i = 0; i < 3; ++i) {
        r.AsPhysicsStep();
        // The target's extra height of 7 must not tilt or change the heading. The share is 3.5 *
        // 0.02 = 0.07 a step, so the remaining angle goes 90, 83.7, 77.8, 72.4.
        r.motor->RotateToDirection(r.go->transform.position() + Vec3(10, 7, 0), 3.5f, true);
        r.Step();
        float yaw = math::EulerAngles(r.rb->rotation()).y;
        EXPECT_NEAR(90.0f - yaw, remaining * 0.93f, 0.01f) << "step " << i;
        remaining = 90.0f - yaw;
    }
}

TEST(CharacterMotor, SetSpeedTakesEffectAtOnce) {
    MotorRig r;
    // No Step follows: the velocity is replaced directly, vertical part included, instead of
    // waiting for physics.
    r.motor->SetSpeed(Vec3(1, 2, 3));
    EXPECT_EQ(r.rb->velocity(), Vec3(1, 2, 3));
}
