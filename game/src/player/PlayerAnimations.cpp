#include "game/player/PlayerAnimations.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(PlayerAnimations).Field("m_Animator", &PlayerAnimations::m_Animator);

void PlayerAnimations::OnStart() {
    PlayerMove* player = PlayerMove::GetInstance();
    if (!player) return;
    m_Player = player;
    // The listener holds only this pointer (no allocation each time the event
    // copies it) and is taken off again when this component goes.
    m_Listener =
        player->m_OnAnimationUpdate.AddListener([this](float distance, bool grounded, float yVelocity) {
            OnAnimationUpdate(distance, grounded, yVelocity);
        });
}

void PlayerAnimations::OnDestroy() {
    if (PlayerMove* player = m_Player.Get()) player->m_OnAnimationUpdate.RemoveListener(m_Listener);
}

void PlayerAnimations::OnAnimationUpdate(float distanceToTarget, bool isGrounded, float verticalVelocity) {
    Animator* animator = m_Animator.Get();
    if (!animator) return;
    animator->SetFloat("DistanceToTarget", distanceToTarget);
    animator->SetBool("Grounded", isGrounded);
    animator->SetFloat("YVelocity", verticalVelocity);
}
