#pragma once
// Turns a round look (a log, a boulder) about its axis as its object travels,
// as if it rolled on the ground without slipping: each frame by the distance
// moved across the axis divided by the radius, either way. The hazard's
// collider and body stay upright; only this look turns.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RollingLook : public Component {
public:
    float radius = 0.5f;
    Vec3 axis{1.0f, 0.0f, 0.0f};  // in the parent's frame

    void OnStart() override;
    void OnFrame() override;

private:
    Vec3 m_Last{0.0f};
};
