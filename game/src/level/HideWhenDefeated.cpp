/*
 * Switches its object off a set delay after the Health on the same object reports death.
 */
#include "game/level/HideWhenDefeated.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/player/Health.h"

HH_COMPONENT(HideWhenDefeated).Field("delay", &HideWhenDefeated::delay);

void HideWhenDefeated::OnStart() {
    Health* health = gameObject()->GetComponent<Health>();
    if (!health) {
        Log::Error("HideWhenDefeated needs a Health on the same object", this);
        return;
    }
    Ref<HideWhenDefeated> self = this;
    // The Ref guards against a death reported after this component is gone. The delay is read when
    // the routine runs, not at start.
    health->m_OnDeath.AddListener([self] {
        if (HideWhenDefeated* h = self.Get()) h->StartRoutine(h->HideLater());
    });
}

Routine HideWhenDefeated::HideLater() {
    co_await WaitSeconds{delay};
    gameObject()->SetActive(false);
}
