#pragma once
// Velocity probe of a moving platform: measures how far the platform moved
// during the last frame so the player's platform carry can follow it. It
// moves nothing itself.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class MovingPlatform : public Component {
public:
    Vec3 m_LastPosition{0.0f};
    Vec3 m_Velocity{0.0f};  // displacement during the last frame (world units)
    float m_Multiplier = 1.0f;
    // Game time that displacement took: the last frame's own frame time.
    float m_MeasuredTime = 0.0f;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // The platform's speed over the last frame (world units per second),
    // times m_Multiplier. The displacement is divided by the time it took,
    // not by the time of the step that asks: a frame and a physics step only
    // have the same length at one frame rate.
    Vec3 GetVelocity() const;

private:
    void Restart();
};
