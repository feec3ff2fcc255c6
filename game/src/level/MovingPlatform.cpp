#include "game/level/MovingPlatform.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

HH_COMPONENT(MovingPlatform).Field("m_Multiplier", &MovingPlatform::m_Multiplier);

// Measuring the first frame from the world origin would report the whole
// distance to the platform as one frame's travel and fling a rider off: start
// from where the platform stands, so the probe reads zero until it has seen a
// real move.
void MovingPlatform::OnStart() { Restart(); }

// Switched off, the probe measures nothing: a rider must not keep being
// carried by the last move it saw, and the way the platform went while off
// is no single frame's travel once it is back on.
void MovingPlatform::OnEnable() { Restart(); }

void MovingPlatform::OnDisable() {
    m_Velocity = Vec3(0.0f);
    m_MeasuredTime = 0.0f;
}

void MovingPlatform::Restart() {
    m_LastPosition = transform().position();
    m_Velocity = Vec3(0.0f);
    m_MeasuredTime = 0.0f;
}

void MovingPlatform::OnFrame() {
    Vec3 p = transform().position();
    m_Velocity = p - m_LastPosition;
    m_MeasuredTime = Time::deltaTime();
    m_LastPosition = p;
}

Vec3 MovingPlatform::GetVelocity() const {
    // A paused frame (or none measured yet) has no rate.
    if (!(m_MeasuredTime > 0.0f)) return Vec3(0.0f);
    return m_Velocity / m_MeasuredTime * m_Multiplier;
}
