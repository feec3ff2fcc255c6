#pragma once
// A walking enemy's mind. Every frame it either chases the player and swipes
// at it, or stands still:
//
//  - It chases while it sees the player (something counted is inside the
//    sight volume and that object is active), is alive, is not pausing after
//    a swipe and the player is alive. The first frame of a chase raises
//    m_OnSawPlayer; every chasing frame pushes the motor towards the object
//    seen and raises m_OnMoving. A fresh entry into the attack volume during
//    a chase is a swipe: DealDamage on what entered, m_OnAttack, and a pause
//    of m_AttackingDuration seconds.
//  - Standing, it counts the pause down, raises m_OnIdle and zeroes its
//    velocity (all three axes) every frame.
//
// A swipe needs the one-frame entry pulse of the attack volume, so a player
// who stays inside after the pause is not hit again until it leaves and comes
// back, and an entry during the pause (or while the enemy does not see the
// player) is missed.
//
// Every physics step, dead or alive, the motor brakes and turns the body
// towards its velocity with its own settings. On death the enemy tells the
// level's enemy counter, its capsule is reshaped to the lying-down one, and
// a patrol (MoveToPoints) on it stops, so it stays where it fell.
//
// Taken when created from its own object: CharacterMotor, DealDamage, Health;
// and the player's Health through PlayerMove::GetInstance(). A level without
// a player has no one whose death stops the chase.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class CharacterMotor;
class DealDamage;
class Health;
class TriggerParent;

class EnemyAI : public Component {
public:
    // The capsule of a defeated enemy, in its own frame.
    static constexpr Vec3 kDeadCapsuleCenter{0.0f, 0.175f, 0.0f};
    static constexpr float kDeadCapsuleHeight = 1.35f;

    Ref<TriggerParent> sightTrigger;
    Ref<TriggerParent> attackTrigger;
    float m_AttackingDuration = 1.0f;
    Ref<CharacterMotor> m_Motor;
    Ref<DealDamage> m_Damage;
    Ref<Health> m_Health;
    Ref<Health> m_PlayerHealth;
    Event<> m_OnMoving;
    Event<> m_OnAttack;
    Event<> m_OnIdle;
    Event<> m_OnSawPlayer;
    bool m_InIdle = true;
    float m_AttackTimer = 0.0f;

    // The world position of what the sight volume last reported. Read only
    // while CanSeePlayer() holds.
    virtual Vec3 GetTargetPosition();
    virtual bool CanSeePlayer();
    bool CanAttackPlayer();
    bool IsDead() const;
    void Die();

    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

private:
    bool PlayerDead() const;
    Event<>::Handle m_DeathListener = 0;
};
