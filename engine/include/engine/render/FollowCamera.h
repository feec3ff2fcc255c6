#pragma once
// A plain chase camera: keeps a fixed world offset from its target and looks
// at it, easing towards the spot. Stands in until a scene has a camera rig.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class FollowCamera : public Component {
public:
    Ref<Transform> m_Target;  // empty: the first active object tagged targetTag
    std::string targetTag;
    Vec3 offset{0.0f, 5.0f, -8.0f};
    Vec3 lookOffset{0.0f, 1.0f, 0.0f};
    float smoothing = 6.0f;  // 1/s; 0 snaps

    void OnStart() override;
    void OnLateFrame() override;

private:
    void Snap();
};
