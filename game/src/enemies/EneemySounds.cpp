/*
 * Plays the enemy's sounds by listening to events of EnemyAI and Health. OnStart subscribes,
 * OnDestroy removes the same listeners, and each handler asks SoundManager for a shot at the
 * transform chosen by Voice. Without a SoundManager the enemy is simply silent.
 */
#include "game/enemies/EneemySounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/Health.h"

HH_COMPONENT(EneemySounds)
    .Field("m_Parent", &EneemySounds::m_Parent)
    .Field("m_Health", &EneemySounds::m_Health);

void EneemySounds::OnStart() {
    if (EnemyAI* parent = m_Parent.Get()) {
        // Remembers the object actually subscribed to, so OnDestroy unsubscribes there even if
        // m_Parent has been pointed elsewhere since.
        m_Heard = parent;
        m_OnAttack = parent->m_OnAttack.AddListener([this] { OnAttack(); });
        m_OnSawPlayer = parent->m_OnSawPlayer.AddListener([this] { OnSawPlayer(); });
    }
    if (Health* health = m_Health.Get()) {
        m_HeardHealth = health;
        m_OnDeath = health->m_OnDeath.AddListener([this] { OnDeath(); });
    }
}

void EneemySounds::OnDestroy() {
    if (EnemyAI* parent = m_Heard.Get()) {
        parent->m_OnAttack.RemoveListener(m_OnAttack);
        parent->m_OnSawPlayer.RemoveListener(m_OnSawPlayer);
    }
    if (Health* health = m_HeardHealth.Get()) health->m_OnDeath.RemoveListener(m_OnDeath);
}

Transform* EneemySounds::Voice() const {
    // Looked up at each sound; once the parent is gone, this component's own transform serves
    // instead.
    EnemyAI* parent = m_Parent.Get();
    return parent ? &parent->transform() : &transform();
}

void EneemySounds::OnAttack() {
    SoundManager* sounds = SoundManager::GetInstance();
    if (!sounds) return;
    GameObject* shot = sounds->CreateAudioShot(GameSounds::RacoonAttack, Voice());
    if (!shot) return;
    // The shot has already been started at volume 1 by this point, so the random volume is set on
    // the running source.
    if (auto* source = shot->GetComponent<AudioSource>())
        source->volume = Random::Range(kMinAttackVolume, kMaxAttackVolume);
}

void EneemySounds::OnSawPlayer() {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::RacoonSpoted, Voice());
}

void EneemySounds::OnDeath() {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::RacoonDamage, Voice());
}
