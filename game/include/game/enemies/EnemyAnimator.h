#pragma once
// Plays an enemy's state on its model's animator: "Attacking" at each swipe,
// "Moving" true while it chases and false while it stands, "Die" once at its
// death. Subscribes before its first frame and leaves when it goes.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class Animator;
class EnemyAI;
class Health;

class EnemyAnimator : public Component {
public:
    Ref<EnemyAI> m_Parent;
    Ref<Animator> m_Animator;
    Ref<Health> m_Health;

    void OnStart() override;
    void OnDestroy() override;

private:
    // The enemy and health subscribed to (the fields may change later).
    Ref<EnemyAI> m_Heard;
    Ref<Health> m_HeardHealth;
    Event<>::Handle m_OnAttack = 0, m_OnMoving = 0, m_OnIdle = 0, m_OnDeath = 0;
};
