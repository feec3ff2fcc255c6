#include "game/player/PlayerEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/player/ParticleManager.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(PlayerEffects);

void PlayerEffects::OnStart() {
    PlayerMove* player = PlayerMove::GetInstance();
    if (!player) return;
    m_Player = player;
    // The listeners hold only this pointer (the event copies them each time
    // it is raised; a bigger capture would allocate every time) and are taken
    // off again when this component goes.
    m_OnHitGround = player->m_OnHitGround.AddListener([this](Transform* t) { OnGroundHit(t); });
    m_OnJumped = player->m_OnJumped.AddListener([this](Transform* t) { OnJumped(t); });
}

void PlayerEffects::OnDestroy() {
    if (PlayerMove* player = m_Player.Get()) {
        player->m_OnHitGround.RemoveListener(m_OnHitGround);
        player->m_OnJumped.RemoveListener(m_OnJumped);
    }
}

void PlayerEffects::OnGroundHit(Transform* t) {
    PlayerMove* player = PlayerMove::GetInstance();
    if (!t || !player) return;
    // Short hops make no dust.
    if (player->GetAirTime() > kDustAirTime)
        ParticleManager::CreateEffect(ParticleType::HitGround, t->position() - Vec3(0.0f, 1.0f, 0.0f),
                                      kEffectTime);
}

void PlayerEffects::OnJumped(Transform* t) {
    if (!t) return;
    ParticleManager::CreateEffect(ParticleType::JumpCircle, t->position() - Vec3(0.0f, 0.95f, 0.0f),
                                  kEffectTime);
    // The trail rides along under the feet.
    ParticleManager::CreateEffect(ParticleType::JumpTrail, Vec3(0.0f, -0.95f, 0.0f), Vec3(1.0f), t,
                                  kEffectTime);
}
