#pragma once
// A simpler alternative character controller: world-axis movement from the
// engine's own input axes, moved with the body's move-position, a jump with
// no ground test, and a model turned towards the movement.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Rigidbody;
class Transform;

class Controller : public Component {
public:
    Ref<Transform> m_Model;
    Ref<Rigidbody> m_RigidBody;
    // The "MoveMagnitude" animation parameter; the model has no animation
    // state machine yet, so the value is kept here for whoever draws it.
    float m_MoveMagnitude = 0.0f;
    Vec3 m_MoveDirection{0.0f};
    bool m_Jump = false;
    float m_Speed = 2.0f;
    float m_JumpPower = 4.0f;
    float m_RotateSpeed = 50.0f;  // degrees per second

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void Jump();
};
