#pragma once
// Hit points, a dead flag and two events, for every creature that can be
// hurt. PlayerHealth and EnemyHealth derive from it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class DealDamage;

class Health : public Component {
public:
    int m_CurrentHealth = 1;
    int m_MaxHealth = 0;
    bool m_IsDead = false;
    Event<> m_OnDeath;
    Event<> m_OnReceiveDamage;

    void OnCreate() override;

    bool IsDead() const { return m_IsDead; }
    // damageDealer is the attacker's DealDamage, or null for a level volume.
    virtual void ReceiveDamage(int damage, DealDamage* damageDealer);
    virtual void Death();
};
