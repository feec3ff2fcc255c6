#include "game/enemies/EnemyAI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/level/MoveToPoints.h"
#include "game/level/TriggerParent.h"
#include "game/player/CharacterMotor.h"
#include "game/player/DealDamage.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"
#include "game/ui/DialogEnemiesHud.h"

HH_COMPONENT(EnemyAI)
    .Field("sightTrigger", &EnemyAI::sightTrigger)
    .Field("attackTrigger", &EnemyAI::attackTrigger)
    .Field("m_AttackingDuration", &EnemyAI::m_AttackingDuration)
    .Field("m_InIdle", &EnemyAI::m_InIdle)
    .Field("m_AttackTimer", &EnemyAI::m_AttackTimer);

namespace {
// Present and active in the scene: a reported object that was switched off
// (or destroyed) since counts as gone.
GameObject* LiveReported(TriggerParent* volume) {
    if (!volume) return nullptr;
    GameObject* go = volume->hitObject.Get();
    return go && go->activeInHierarchy() && !go->IsDestroying() ? go : nullptr;
}
}  // namespace

void EnemyAI::OnCreate() {
    GameObject* go = gameObject();
    m_Motor = go->GetComponent<CharacterMotor>();
    m_Damage = go->GetComponent<DealDamage>();
    m_Health = go->GetComponent<Health>();
    if (PlayerMove* player = PlayerMove::GetInstance())
        m_PlayerHealth = player->gameObject()->GetComponent<Health>();
    // Subscribed here, before the animator and the sounds (they subscribe
    // before their first frame), so the counter and the collider hear of a
    // death first. The listener holds only this pointer and leaves with it.
    if (Health* h = m_Health.Get()) m_DeathListener = h->m_OnDeath.AddListener([this] { Die(); });
}

void EnemyAI::OnDestroy() {
    if (Health* h = m_Health.Get()) h->m_OnDeath.RemoveListener(m_DeathListener);
}

Vec3 EnemyAI::GetTargetPosition() {
    TriggerParent* sight = sightTrigger.Get();
    GameObject* seen = sight ? sight->hitObject.Get() : nullptr;
    return seen ? seen->transform.position() : transform().position();
}

bool EnemyAI::CanSeePlayer() {
    TriggerParent* sight = sightTrigger.Get();
    return sight && sight->colliding && LiveReported(sight);
}

bool EnemyAI::CanAttackPlayer() {
    TriggerParent* attack = attackTrigger.Get();
    return attack && attack->collided && LiveReported(attack);
}

bool EnemyAI::IsDead() const {
    Health* h = m_Health.Get();
    return h && h->m_IsDead;
}

bool EnemyAI::PlayerDead() const {
    Health* h = m_PlayerHealth.Get();
    return h && h->m_IsDead;
}

void EnemyAI::OnFrame() {
    CharacterMotor* motor = m_Motor.Get();
    if (CanSeePlayer() && !IsDead() && !(m_AttackTimer > 0.0f) && !PlayerDead()) {
        if (m_InIdle) {
            m_OnSawPlayer.Invoke();
            m_InIdle = false;
        }
        if (motor) motor->MoveTo(GetTargetPosition());
        m_OnMoving.Invoke();
        if (CanAttackPlayer()) {
            m_AttackTimer = m_AttackingDuration;
            if (DealDamage* damage = m_Damage.Get()) damage->Attack(attackTrigger->hitObject.Get());
            m_OnAttack.Invoke();
        }
        return;
    }
    if (m_AttackTimer > 0.0f) m_AttackTimer -= Time::deltaTime();
    m_OnIdle.Invoke();
    if (motor) motor->SetSpeed(Vec3(0.0f));
    m_InIdle = true;
}

void EnemyAI::OnPhysicsStep() {
    if (CharacterMotor* motor = m_Motor.Get()) {
        motor->ManageSpeed();
        motor->RotateToVelocity();
    }
}

void EnemyAI::Die() {
    if (DialogEnemiesHud* counter = DialogEnemiesHud::GetInstance()) counter->EnemyDefeated(this);
    // Shorter, its feet where they were: a defeated enemy lies flat.
    if (auto* capsule = gameObject()->GetComponent<CapsuleCollider>()) {
        capsule->SetCenter(kDeadCapsuleCenter);
        capsule->SetHeight(kDeadCapsuleHeight);
    }
    // A defeated enemy stays where it fell: its patrol would otherwise keep
    // pushing it along the way-points, against the zeroed velocity of every
    // frame.
    if (auto* patrol = gameObject()->GetComponent<MoveToPoints>()) patrol->SetEnabled(false);
}
