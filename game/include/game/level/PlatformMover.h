#pragma once
// Slides a kinematic platform back and forth between its start and
// start + travel at a fixed speed, pausing at each end. A small stand-in
// for the way-point mover in test scenes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Rigidbody;

class PlatformMover : public Component {
public:
    Vec3 travel{6.0f, 0.0f, 0.0f};
    float speed = 2.0f;   // units/s
    float pause = 0.5f;   // seconds at each end

    void OnCreate() override;
    void OnPhysicsStep() override;

    Vec3 StartPosition() const { return m_Start; }

private:
    Vec3 m_Start{0.0f};
    bool m_Outbound = true;
    float m_PauseLeft = 0.0f;
};
