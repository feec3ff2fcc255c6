#pragma once
// The one way creatures hurt each other: knock the victim back, then hand the
// damage to its Health.
#include "engine/core/Component.h"

class GameObject;

class DealDamage : public Component {
public:
    int m_Damage = 0;
    float m_PushHeight = 0.0f;
    float m_PushForce = 0.0f;

    void Attack(GameObject* victim);
    void Attack(GameObject* victim, int dmg, float pushHeight, float pushForce);
};
