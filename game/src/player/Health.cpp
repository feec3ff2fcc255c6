/*
 * Counts down health and raises events on a hit and on death; once dead, further damage is
 * ignored.
 */
#include "game/player/Health.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(Health)
    .Field("m_CurrentHealth", &Health::m_CurrentHealth)
    .Field("m_MaxHealth", &Health::m_MaxHealth)
    .Field("m_IsDead", &Health::m_IsDead);

// The starting health becomes the maximum, whatever m_MaxHealth held before.
void Health::OnCreate() { m_MaxHealth = m_CurrentHealth; }

void Health::ReceiveDamage(int damage, DealDamage* /*damageDealer*/) {
    if (m_IsDead) return;
    m_OnReceiveDamage.Invoke();
    m_CurrentHealth -= damage;
    if (m_CurrentHealth <= 0) {
        // Death runs before the clamp: with 2 left and 5 damage, its listeners still read -3.
        Death();
        m_CurrentHealth = 0;
    }
}

void Health::Death() {
    m_IsDead = true;
    m_OnDeath.Invoke();
}
