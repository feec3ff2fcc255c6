#include "game/player/PlayerEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/player/ParticleManager.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(PlayerEffects);

void PlayerEffects::OnStart() {
    PlayerMove* player = PlayerMove::GetInstance();
    if (!player) return;
    // Through a weak handle: the player may outlive this component.
    Ref<PlayerEffects> self = this;
    player->m_OnHitGround.AddListener([self](Transform* t) {
        if (PlayerEffects* e = self.Get()) e->OnGroundHit(t);
    });
    player->m_OnJumped.AddListener([self](Transform* t) {
        if (PlayerEffects* e = self.Get()) e->OnJumped(t);
    });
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
