#pragma once
// The player's Health. A hit switches the player's control off until the
// character lands again, so the knock-back runs its course (each hit starts
// its own wait: 0.2 s of game time, then a full ground test every frame),
// redraws the HUD's health bar, and remembers the enemy that dealt it (one
// with an EnemyAI; a hazard or a damage volume leaves the earlier attacker
// standing). Death opens the level's fail flow. A continue after failing
// brings the player back where it fell with half its maximum hit points
// (integer division: a maximum of 1 comes back with 0, and the next hit
// ends it).
//
// While dead, hits change no hit points but still start a wait and redraw
// the bar.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/player/Health.h"

class PlayerMove;

class PlayerHealth : public Health {
public:
    static constexpr float kHitGrace = 0.2f;  // seconds of game time before the landing test

    Ref<PlayerMove> m_Controller;

    void ReceiveDamage(int damage, DealDamage* damageDealer) override;
    void Death() override;
    void RecoverFromFail();

private:
    Routine DeactivateMovementWhileInAir();
    static void RedrawHealthBar();
};
