/*
 * Moves a rigid body from the device and keyboard axes and turns its model to face the way it
 * goes. Each frame stores a velocity and handles the jump key; the physics step then applies the
 * stored velocity to the body found in OnStart.
 */
#include "game/player/Controller.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

HH_COMPONENT(Controller)
    .Field("m_Speed", &Controller::m_Speed)
    .Field("m_JumpPower", &Controller::m_JumpPower)
    .Field("m_RotateSpeed", &Controller::m_RotateSpeed);

namespace {
// The engine's own axes: devices and scripts, else the keyboard; never the
// on-screen stick's virtual layer.
float EngineAxis(const char* name) {
    float v = Input::GetDeviceAxis(name);
    return v != 0.0f ? v : Input::GetKeyboardAxis(name);
}
}  // namespace

void Controller::OnStart() {
    m_RigidBody = gameObject()->GetComponent<Rigidbody>();
    m_Model = transform().Find("Model");
}

void Controller::OnFrame() {
    m_MoveDirection = Vec3(EngineAxis("Horizontal") * m_Speed, 0.0f, EngineAxis("Vertical") * m_Speed);
    // Clamping keeps diagonals from being faster: with a speed of 5, both axes at 1 give a length
    // of about 7.07, cut back to 5.
    m_MoveDirection = math::ClampMagnitude(m_MoveDirection, m_Speed);
    if (Input::GetKeyDown("space")) Jump();
    // Below this length the model keeps its last facing, as a near-zero direction gives no usable
    // heading.
    if (Transform* model = m_Model.Get(); model && glm::length(m_MoveDirection) > 0.1f) {
        Quat target = math::LookRotation(m_MoveDirection, kUp);
        model->SetRotation(math::RotateTowards(model->rotation(), target, m_RotateSpeed * Time::deltaTime()));
    }
    m_MoveMagnitude = glm::length(m_MoveDirection);
}

void Controller::OnPhysicsStep() {
    if (Rigidbody* rb = m_RigidBody.Get()) rb->MovePosition(rb->position() + m_MoveDirection * Time::deltaTime());
}

void Controller::Jump() {
    if (Rigidbody* rb = m_RigidBody.Get()) rb->AddForce(Vec3(0.0f, m_JumpPower, 0.0f), ForceMode::Impulse);
}
