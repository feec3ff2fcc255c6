/*
 * Turns what happens to the player into sounds: each handler asks the SoundManager for one audio
 * shot and does nothing when there is no SoundManager. OnStart hangs the handlers on PlayerMove
 * and on the Health of the same game object, and keeps both the sources and the listener handles.
 * OnDestroy needs exactly those to take the handlers off again.
 */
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
    // The listeners hold only this pointer (the events copy them each time
    // they are raised, every physics step for the running; a bigger capture
    // would allocate every time) and are taken off again when this
    // component goes.
    if (PlayerMove* player = PlayerMove::GetInstance()) {
        m_Player = player;
        m_OnJumped = player->m_OnJumped.AddListener([this](Transform* t) { OnJumped(t); });
        m_OnHitGround = player->m_OnHitGround.AddListener([this](Transform* t) { OnHitGround(t); });
        m_OnEnemyHit = player->m_OnEnemyHit.AddListener([this](Transform* t) { OnEnemyHit(t); });
        m_OnAnimationUpdate =
            player->m_OnAnimationUpdate.AddListener([this](float distance, bool grounded, float yVelocity) {
                OnRunning(distance, grounded, yVelocity);
            });
    }
    if (Health* health = gameObject()->GetComponent<Health>()) {
        m_Health = health;
        m_OnReceiveDamage = health->m_OnReceiveDamage.AddListener([this] { OnReceiveDamage(); });
    }
}

void PlayerSounds::OnDestroy() {
    // Goes through the reference kept by OnStart and not through GetInstance, so the listeners are
    // taken from the very object they were added to.
    if (PlayerMove* player = m_Player.Get()) {
        player->m_OnJumped.RemoveListener(m_OnJumped);
        player->m_OnHitGround.RemoveListener(m_OnHitGround);
        player->m_OnEnemyHit.RemoveListener(m_OnEnemyHit);
        player->m_OnAnimationUpdate.RemoveListener(m_OnAnimationUpdate);
    }
    if (Health* health = m_Health.Get()) health->m_OnReceiveDamage.RemoveListener(m_OnReceiveDamage);
}

void PlayerSounds::OnJumped(Transform* t) {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::PlayerJump, t);
}

void PlayerSounds::OnHitGround(Transform* t) {
    PlayerMove* player = PlayerMove::GetInstance();
    SoundManager* sounds = SoundManager::GetInstance();
    if (!player || !sounds) return;
    // The air time itself is the volume: 0.3 plays at 0.3, and anything from 1 up plays at 1, so a
    // short hop lands more quietly than a long fall.
    const float volume = math::Clamp01(player->GetAirTime());
    sounds->CreateAudioShot(GameSounds::PlayerLand, t, volume);
}

void PlayerSounds::OnEnemyHit(Transform* t) {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::BounceOnEnemy, t);
}

void PlayerSounds::OnRunning(float distanceToTarget, bool grounded, float /*yVelocity*/) {
    // The negated comparison also turns away a NaN distance, which a plain <= test would let
    // through. While m_StepAudio still refers to a shot no new step starts, so the steps do not
    // pile up.
    if (!(distanceToTarget > kRunDistance) || !grounded || m_StepAudio) return;
    if (SoundManager* sounds = SoundManager::GetInstance())
        m_StepAudio = sounds->CreateAudioShot(GameSounds::PlayerStep, &transform(), false);
}

void PlayerSounds::OnReceiveDamage() {
    // The damage event carries no transform, so the sound gets this component's own.
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::Player_FallLanded, &transform());
}
