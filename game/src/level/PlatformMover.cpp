/*
 * Carries a platform back and forth between its starting place and that place plus travel, resting
 * at both ends. The physics step moves a kinematic body that is set up on creation.
 */
#include "game/level/PlatformMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

HH_COMPONENT(PlatformMover)
    .Field("travel", &PlatformMover::travel)
    .Field("speed", &PlatformMover::speed)
    .Field("pause", &PlatformMover::pause);

void PlatformMover::OnCreate() {
    m_Start = transform().position();
    auto* rb = gameObject()->GetComponent<Rigidbody>();
    if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
}

void PlatformMover::OnPhysicsStep() {
    auto* rb = gameObject()->GetComponent<Rigidbody>();
    if (!rb) return;
    const float dt = Time::deltaTime();
    if (m_PauseLeft > 0.0f) {
        // The step that uses up the pause does not move yet. A pause of 0.05 with steps of 0.02
        // stands still for three steps and moves on the fourth.
        m_PauseLeft -= dt;
        return;
    }
    Vec3 target = m_Outbound ? m_Start + travel : m_Start;
    Vec3 p = rb->position();
    Vec3 next = math::MoveTowards(p, target, speed * dt);
    rb->MovePosition(next);
    // The exact comparison relies on MoveTowards landing on the target itself, not merely near it.
    if (next == target) {
        m_Outbound = !m_Outbound;
        m_PauseLeft = pause;
    }
}
