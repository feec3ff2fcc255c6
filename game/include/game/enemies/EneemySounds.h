#pragma once
// An enemy's voice, through the scene's sound player at the enemy's
// transform: a cry when a chase begins, a swipe (at a random volume from 0.5
// to 1) at each attack, and a yelp when it dies. Subscribes before its first
// frame and leaves when it goes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class EnemyAI;
class Health;
class Transform;

class EneemySounds : public Component {
public:
    static constexpr float kMinAttackVolume = 0.5f;
    static constexpr float kMaxAttackVolume = 1.0f;

    Ref<EnemyAI> m_Parent;
    Ref<Health> m_Health;

    void OnStart() override;
    void OnDestroy() override;

    void OnAttack();
    void OnSawPlayer();
    void OnDeath();

private:
    // Where the sounds play: the enemy's transform, else this object's.
    Transform* Voice() const;
    Ref<EnemyAI> m_Heard;
    Ref<Health> m_HeardHealth;
    Event<>::Handle m_OnAttack = 0, m_OnSawPlayer = 0, m_OnDeath = 0;
};
