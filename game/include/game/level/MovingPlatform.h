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

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // Last frame's displacement divided by the engine's current frame time
    // (the fixed step inside a physics step), times m_Multiplier.
    Vec3 GetVelocity() const;
};
