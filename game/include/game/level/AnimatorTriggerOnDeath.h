#pragma once
// Test-ground helper: when the Health on its object runs out, it sets a
// trigger of an animator, so a stand-in enemy plays its defeat. Real enemies
// drive their animators through their own behaviour.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animator;

class AnimatorTriggerOnDeath : public Component {
public:
    Ref<Animator> m_Animator;
    std::string m_Trigger = "Die";

    void OnStart() override;
};
