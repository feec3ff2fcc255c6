/*
 * Adds the player's consequences to Health: a hit redraws the bar, suspends movement until the
 * player is on the ground again and notes the attacking enemy, while death opens the fail dialog.
 * RecoverFromFail undoes death with half the maximum health.
 */
#include "game/player/PlayerHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/enemies/EnemyAI.h"
#include "game/flow/LevelFailManager.h"
#include "game/player/DealDamage.h"
#include "game/player/PlayerMove.h"
#include "game/ui/DialogHealthHud.h"

HH_COMPONENT_DERIVED(PlayerHealth, Health).Field("m_Controller", &PlayerHealth::m_Controller);

void PlayerHealth::ReceiveDamage(int damage, DealDamage* damageDealer) {
    Health::ReceiveDamage(damage, damageDealer);
    StartRoutine(DeactivateMovementWhileInAir());
    RedrawHealthBar();
    if (!damageDealer) return;
    if (auto* enemy = damageDealer->gameObject()->GetComponent<EnemyAI>())
        if (LevelFailManager* fail = LevelFailManager::GetInstance()) fail->SetLastAttacker(enemy);
}

void PlayerHealth::Death() {
    // Same state and event as Health::Death; the fail dialog follows once the listeners have run.
    m_IsDead = true;
    m_OnDeath.Invoke();
    if (LevelFailManager* fail = LevelFailManager::GetInstance()) fail->ShowFailDialog();
}

void PlayerHealth::RecoverFromFail() {
    m_CurrentHealth = m_MaxHealth / 2;
    RedrawHealthBar();
    // PlayerMove takes no input while its Health has this flag set, so recovery must clear it.
    m_IsDead = false;
}

void PlayerHealth::RedrawHealthBar() {
    if (DialogHealthHud* bar = DialogHealthHud::GetInstance()) bar->RecalculateHealth();
}

Routine PlayerHealth::DeactivateMovementWhileInAir() {
    // Held weakly: the player's control may go before this routine does.
    Ref<PlayerMove> controller = m_Controller;
    if (PlayerMove* c = controller.Get()) c->m_DisabledMovement = true;
    // The wait gives a knock-back time to lift the body; a ground test right after the hit could
    // succeed at once and hand movement back.
    co_await WaitSeconds{kHitGrace};
    for (;;) {
        PlayerMove* c = controller.Get();
        if (!c) co_return;
        if (c->IsGrounded()) {
            c->m_DisabledMovement = false;
            co_return;
        }
        co_await NextFrame{};
    }
}
