/*
 * Fires an animator trigger when the Health on the same object reports death, by way of a listener
 * added at start.
 */
#include "game/level/AnimatorTriggerOnDeath.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/player/Health.h"

HH_COMPONENT(AnimatorTriggerOnDeath)
    .Field("m_Animator", &AnimatorTriggerOnDeath::m_Animator)
    .Field("m_Trigger", &AnimatorTriggerOnDeath::m_Trigger);

void AnimatorTriggerOnDeath::OnStart() {
    Health* health = gameObject()->GetComponent<Health>();
    if (!health) {
        Log::Error("AnimatorTriggerOnDeath needs a Health on the same object", this);
        return;
    }
    Ref<AnimatorTriggerOnDeath> self = this;
    // Health holds this listener, so it goes through a Ref instead of a bare this. Animator and
    // trigger name are read at death, so later changes to them count.
    health->m_OnDeath.AddListener([self] {
        if (AnimatorTriggerOnDeath* s = self.Get())
            if (Animator* a = s->m_Animator.Get()) a->SetTrigger(s->m_Trigger);
    });
}
