#pragma once
// Locomotion of the player character. Every frame it reads the stick and the
// jump button and turns the stick into a target point relative to the
// camera's heading; every physics step it tests for ground with short
// downward rays, bounces off enemies, rides platforms, slides off steep
// pushable ground and hands the target point to the CharacterMotor.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

class CharacterMotor;
class DealDamage;
class Health;
class Rigidbody;
class Transform;
struct RaycastHit;

class PlayerMove : public Component {
public:
    // Tuning (scene values).
    LayerMask m_GroundMask;
    Ref<Transform> floorChecks;
    float accel = 70.0f;
    float airAccel = 18.0f;
    float decel = 7.6f;
    float airDecel = 1.1f;
    float rotateSpeed = 0.7f;
    float airRotateSpeed = 0.4f;
    float maxSpeed = 9.0f;
    float slopeLimit = 40.0f;
    float slideAmount = 35.0f;
    float movingPlatformFriction = 7.7f;
    Vec3 jumpForce{0.0f, 13.0f, 0.0f};
    float jumpDelay = 0.1f;  // kept for scene files; the re-jump guard is the constant below
    float jumpLeniancy = 0.17f;

    // Run-time state.
    bool grounded = false;
    std::vector<Ref<Transform>> floorCheckers;
    float airPressTime = 0.0f;
    float jumpedTime = 0.0f;
    float slope = 0.0f;
    float ofGroundTime = 0.0f;
    Vec3 direction{0.0f};
    Vec3 moveDirection{0.0f};
    Vec3 movingObjSpeed{0.0f};
    bool m_WasGrounded = false;
    float m_DistanceFromPivotToGround = 0.0f;
    Ref<Transform> m_Camera;
    Ref<CharacterMotor> m_Motor;
    Ref<Rigidbody> m_RigidBody;
    Ref<DealDamage> m_Damage;
    Ref<Health> m_Health;
    bool m_DisabledMovement = false;
    bool m_FreezeMovement = false;
    Event<Transform*> m_OnEnemyHit;
    Event<Transform*> m_OnHitGround;
    Event<Transform*> m_OnJumped;
    Event<float, bool, float> m_OnAnimationUpdate;  // distanceToTarget, grounded, verticalVelocity

    static constexpr float kRejumpGuard = 0.1f;
    static constexpr float kStopDistance = 0.7f;

    static PlayerMove* GetInstance();

    float m_CurrentAcceleration() const { return grounded ? accel : airAccel; }
    float m_CurrentDeAcceleration() const { return grounded ? decel : airDecel; }
    float m_CurrentRotateSpeed() const { return grounded ? rotateSpeed : airRotateSpeed; }

    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    // The ground test, with all its side effects (enemy bounce, platform
    // carry, slide push, landing event).
    bool IsGrounded();
    void Jump(const Vec3& jumpVelocity);
    void DisableMovement(bool value) { m_DisabledMovement = value; }
    void FreezeCharacter(bool value) { m_FreezeMovement = value; }
    float GetAirTime() const;
    bool IsDirrecting() const { return math::SqrMagnitude(direction) > 0.0f; }

    void JumpCalculations();
    void ProcessEnemyBounce(const RaycastHit& hit);
    void ProcessMovingPlatform(const RaycastHit& hit);

private:
    bool HealthDead() const;
    Vec3 DrivePosition() const;
    static inline Ref<PlayerMove> m_Instance;
};
