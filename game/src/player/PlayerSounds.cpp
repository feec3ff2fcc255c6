#include "game/player/PlayerSounds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(PlayerSounds);

void PlayerSounds::OnStart() {
    // Through weak handles: the player may outlive this component.
    Ref<PlayerSounds> self = this;
    if (PlayerMove* player = PlayerMove::GetInstance()) {
        player->m_OnJumped.AddListener([self](Transform* t) {
            if (PlayerSounds* s = self.Get()) s->OnJumped(t);
        });
        player->m_OnHitGround.AddListener([self](Transform* t) {
            if (PlayerSounds* s = self.Get()) s->OnHitGround(t);
        });
        player->m_OnEnemyHit.AddListener([self](Transform* t) {
            if (PlayerSounds* s = self.Get()) s->OnEnemyHit(t);
        });
        player->m_OnAnimationUpdate.AddListener([self](float distance, bool grounded, float yVelocity) {
            if (PlayerSounds* s = self.Get()) s->OnRunning(distance, grounded, yVelocity);
        });
    }
    if (Health* health = gameObject()->GetComponent<Health>()) {
        health->m_OnReceiveDamage.AddListener([self] {
            if (PlayerSounds* s = self.Get()) s->OnReceiveDamage();
        });
    }
}

void PlayerSounds::OnJumped(Transform* t) {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::PlayerJump, t);
}

void PlayerSounds::OnHitGround(Transform* t) {
    PlayerMove* player = PlayerMove::GetInstance();
    SoundManager* sounds = SoundManager::GetInstance();
    if (!player || !sounds) return;
    const float volume = math::Clamp01(player->GetAirTime());
    sounds->CreateAudioShot(GameSounds::PlayerLand, t, volume);
}

void PlayerSounds::OnEnemyHit(Transform* t) {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::BounceOnEnemy, t);
}

void PlayerSounds::OnRunning(float distanceToTarget, bool grounded, float /*yVelocity*/) {
    if (!(distanceToTarget > kRunDistance) || !grounded || m_StepAudio) return;
    if (SoundManager* sounds = SoundManager::GetInstance())
        m_StepAudio = sounds->CreateAudioShot(GameSounds::PlayerStep, &transform(), false);
}

void PlayerSounds::OnReceiveDamage() {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::Player_FallLanded, &transform());
}
