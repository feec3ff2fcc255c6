#pragma once
// Drives a character's rigid body (the player, walking enemies): velocity
// changes towards a point, braking with a soft speed limit, and turns about
// the vertical axis. It never sets positions.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Rigidbody;

class CharacterMotor : public Component {
public:
    float acceleration = 35.0f;
    float deceleration = 8.0f;
    float rotateSpeed = 0.7f;
    float speedLimit = 10.0f;
    bool ignoreY = true;
    float stopDistance = 0.7f;
    Vec3 currentSpeed{0.0f};
    float m_DisatanceToTarget = 0.0f;
    Ref<Rigidbody> m_RigidBody;

    void OnStart() override;

    bool MoveTo(const Vec3& destination);
    // True when within stopDistance of the destination (nothing is pushed then).
    bool MoveTo(const Vec3& destination, float accel, float stopDist, bool ignoreVertical);
    void ManageSpeed();
    void ManageSpeed(float decel, float maxSpeed, bool ignoreVertical);
    void RotateToVelocity();
    void RotateToVelocity(float turnSpeed, bool ignoreVertical);
    // lookDir is a world point to face.
    void RotateToDirection(const Vec3& lookDir, float turnSpeed, bool ignoreVertical);
    void SetSpeed(const Vec3& v);

private:
    Rigidbody* Body();
    Vec3 Position();
};
