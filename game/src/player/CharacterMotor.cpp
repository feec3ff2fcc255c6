#include "game/player/CharacterMotor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

HH_COMPONENT(CharacterMotor)
    .Field("acceleration", &CharacterMotor::acceleration)
    .Field("deceleration", &CharacterMotor::deceleration)
    .Field("rotateSpeed", &CharacterMotor::rotateSpeed)
    .Field("speedLimit", &CharacterMotor::speedLimit)
    .Field("ignoreY", &CharacterMotor::ignoreY)
    .Field("stopDistance", &CharacterMotor::stopDistance);

void CharacterMotor::OnStart() {
    m_RigidBody = gameObject()->GetComponent<Rigidbody>();
    if (auto* col = gameObject()->GetComponent<Collider>()) {
        PhysicMaterial m = col->material();
        m.frictionCombine = PhysicMaterialCombine::Multiply;
        m.bounceCombine = PhysicMaterialCombine::Multiply;
        m.dynamicFriction = 0.2f;
        m.staticFriction = 0.2f;
        col->SetMaterial(m);
    }
    if (Rigidbody* rb = m_RigidBody.Get()) {
        rb->interpolation = RigidbodyInterpolation::Interpolate;
        rb->constraints = RigidbodyConstraints::FreezeRotation;
    }
}

// Callers may drive the motor before its first frame (a scene's first
// physics step); the body is taken then.
Rigidbody* CharacterMotor::Body() {
    if (!m_RigidBody) m_RigidBody = gameObject()->GetComponent<Rigidbody>();
    return m_RigidBody.Get();
}

// The body's pose as of the last step: between steps the transform may show
// an interpolated pose, which is not where the physics has the body.
Vec3 CharacterMotor::Position() {
    Rigidbody* rb = Body();
    return rb ? rb->position() : transform().position();
}

bool CharacterMotor::MoveTo(const Vec3& destination) {
    return MoveTo(destination, acceleration, stopDistance, ignoreY);
}

bool CharacterMotor::MoveTo(const Vec3& destination, float accel, float stopDist, bool ignoreVertical) {
    Vec3 offset = destination - Position();
    if (ignoreVertical) offset.y = 0.0f;
    m_DisatanceToTarget = glm::length(offset);
    if (m_DisatanceToTarget <= stopDist) return true;
    if (Rigidbody* rb = Body())
        rb->AddForce(offset / m_DisatanceToTarget * accel * Time::deltaTime(), ForceMode::VelocityChange);
    return false;
}

void CharacterMotor::ManageSpeed() { ManageSpeed(deceleration, speedLimit, ignoreY); }

void CharacterMotor::ManageSpeed(float decel, float maxSpeed, bool ignoreVertical) {
    Rigidbody* rb = Body();
    if (!rb) return;
    currentSpeed = rb->velocity();
    if (ignoreVertical) currentSpeed.y = 0.0f;
    if (!(glm::length(currentSpeed) > 0.0f)) return;
    Vec3 brake = -currentSpeed * decel * Time::deltaTime();
    rb->AddForce(brake, ForceMode::VelocityChange);
    // The pending change above is not in the velocity yet, and the test uses
    // all three axes: fast falls count towards the limit too.
    if (glm::length(rb->velocity()) > maxSpeed) rb->AddForce(brake, ForceMode::VelocityChange);
}

void CharacterMotor::RotateToVelocity() { RotateToVelocity(rotateSpeed, ignoreY); }

void CharacterMotor::RotateToVelocity(float turnSpeed, bool ignoreVertical) {
    Rigidbody* rb = Body();
    if (!rb) return;
    Vec3 v = rb->velocity();
    if (ignoreVertical) v.y = 0.0f;
    float speed = glm::length(v);
    if (!(speed > 0.1f)) return;
    Quat target = math::LookRotation(v, kUp);
    float t = std::min(1.0f, speed * turnSpeed * Time::deltaTime());
    rb->MoveRotation(math::Slerp(rb->rotation(), target, t));
}

void CharacterMotor::RotateToDirection(const Vec3& lookDir, float turnSpeed, bool ignoreVertical) {
    Rigidbody* rb = Body();
    if (!rb) return;
    Vec3 p = Position();
    Vec3 dir = lookDir;
    if (ignoreVertical) {
        p.y = 0.0f;
        dir.y = 0.0f;
    }
    Vec3 look = dir - p;
    // No heading to look along: keep the current one rather than turn to an
    // arbitrary rotation.
    if (math::SqrMagnitude(look) < 1e-12f) return;
    Quat target = math::LookRotation(look, kUp);
    float t = std::min(1.0f, Time::deltaTime() * turnSpeed);
    rb->MoveRotation(math::Slerp(rb->rotation(), target, t));
}

void CharacterMotor::SetSpeed(const Vec3& v) {
    if (Rigidbody* rb = Body()) rb->SetVelocity(v);
}
