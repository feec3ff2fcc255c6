/*
 * Mixes two camera states by weight: position and field of view linearly, rotation by Slerp.
 * Weights at or beyond 0 and 1 return that input unchanged.
 */
#include "engine/camera/CameraState.h"

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float w) {
    if (w <= 0.0f) return a;
    if (w >= 1.0f) return b;
    CameraState out;
    out.position = a.position + (b.position - a.position) * w;
    out.rotation = math::Slerp(a.rotation, b.rotation, w);
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * w;
    return out;
}
