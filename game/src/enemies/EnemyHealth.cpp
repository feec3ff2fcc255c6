/*
 * Adds visual effects to the damage handling of Health, placed at m_EffectPosition or, if that is
 * unset, at the enemy itself.
 */
#include "game/enemies/EnemyHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/player/ParticleManager.h"

HH_COMPONENT_DERIVED(EnemyHealth, Health).Field("m_EffectPosition", &EnemyHealth::m_EffectPosition);

Transform& EnemyHealth::EffectPoint() const {
    Transform* t = m_EffectPosition.Get();
    return t ? *t : transform();
}

void EnemyHealth::ReceiveDamage(int damage, DealDamage* damageDealer) {
    // Tested before the base call, which may set m_IsDead: the killing blow still throws sparks,
    // later blows do not.
    if (!m_IsDead)
        ParticleManager::CreateEffect(ParticleType::Sparks, EffectPoint().position(), kSparksLifetime);
    Health::ReceiveDamage(damage, damageDealer);
    if (m_IsDead) ParticleManager::CreateEffect(ParticleType::StunnedStars, Vec3(0.0f), &EffectPoint(), 0.0f);
}
