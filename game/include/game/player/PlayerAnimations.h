#pragma once
// Hands the locomotion's animation values to the player model's state
// machine every physics step (twice while the character is frozen):
// "DistanceToTarget", "Grounded" and "YVelocity". Subscribes once, before its
// first frame, to the registered player; it changes nothing of the
// character's state.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class Animator;
class PlayerMove;

class PlayerAnimations : public Component {
public:
    Ref<Animator> m_Animator;  // the model's state machine (scene value)

    void OnStart() override;
    void OnDestroy() override;
    void OnAnimationUpdate(float distanceToTarget, bool isGrounded, float verticalVelocity);

private:
    Ref<PlayerMove> m_Player;
    Event<float, bool, float>::Handle m_Listener = 0;
};
