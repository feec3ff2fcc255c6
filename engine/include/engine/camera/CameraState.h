#pragma once
// What a camera shows: where it stands, which way it looks and its lens. A
// virtual camera works one out each frame; the brain blends between two and
// hands the result to the rendering camera.
#include "engine/core/Math.h"

struct CameraState {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees

    // w = 0 gives a, w = 1 gives b exactly; positions and lens in a straight
    // line, rotations along the shorter arc.
    static CameraState Blend(const CameraState& a, const CameraState& b, float w);
};

// Share of a gap closed in dt seconds when it closes at `rate` per second,
// exponentially: the same path at any frame rate. rate <= 0 closes it at once.
inline float DampFactor(float rate, float dt) {
    if (rate <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-rate * dt);
}
