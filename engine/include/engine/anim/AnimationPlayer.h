#pragma once
// Base of the components the animation system advances once a frame (the
// Animator and the legacy Animation). Only enabled ones on active objects
// are on the system's list, so objects without one cost nothing.
#include "engine/core/Component.h"

class AnimationPlayer : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    // One frame of dt seconds of game time: advance, then write the pose.
    virtual void Advance(float dt) = 0;
};
