/*
 * Translates enemy events into Animator parameters. Attack and death are single moments and fire
 * triggers, while moving and idle arrive repeatedly and set the one "Moving" bool, which is
 * harmless to repeat. OnStart subscribes and OnDestroy undoes it.
 */
#include "game/enemies/EnemyAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"
#include "game/enemies/EnemyAI.h"
#include "game/player/Health.h"

HH_COMPONENT(EnemyAnimator)
    .Field("m_Parent", &EnemyAnimator::m_Parent)
    .Field("m_Animator", &EnemyAnimator::m_Animator)
    .Field("m_Health", &EnemyAnimator::m_Health);

void EnemyAnimator::OnStart() {
    // Listeners hold only this pointer: the moving and standing events are
    // raised every frame, and a bigger capture would allocate each time.
    if (EnemyAI* parent = m_Parent.Get()) {
        // Kept apart from m_Parent so that the listener ids are later removed from the very object
        // that issued them.
        m_Heard = parent;
        m_OnAttack = parent->m_OnAttack.AddListener([this] {
            // The animator is fetched at each event, not captured, so one that is missing or
            // destroyed just skips the animation.
            if (Animator* a = m_Animator.Get()) a->SetTrigger("Attacking");
        });
        m_OnMoving = parent->m_OnMoving.AddListener([this] {
            if (Animator* a = m_Animator.Get()) a->SetBool("Moving", true);
        });
        m_OnIdle = parent->m_OnIdle.AddListener([this] {
            if (Animator* a = m_Animator.Get()) a->SetBool("Moving", false);
        });
    }
    if (Health* health = m_Health.Get()) {
        m_HeardHealth = health;
        m_OnDeath = health->m_OnDeath.AddListener([this] {
            if (Animator* a = m_Animator.Get()) a->SetTrigger("Die");
        });
    }
}

void EnemyAnimator::OnDestroy() {
    if (EnemyAI* parent = m_Heard.Get()) {
        parent->m_OnAttack.RemoveListener(m_OnAttack);
        parent->m_OnMoving.RemoveListener(m_OnMoving);
        parent->m_OnIdle.RemoveListener(m_OnIdle);
    }
    if (Health* health = m_HeardHealth.Get()) health->m_OnDeath.RemoveListener(m_OnDeath);
}
