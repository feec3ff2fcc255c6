/*
 * Hits a victim: pushes its rigid body away from this object, then passes the damage to its
 * Health, naming this component as the dealer.
 */
#include "game/player/DealDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Health.h"

HH_COMPONENT(DealDamage)
    .Field("m_Damage", &DealDamage::m_Damage)
    .Field("m_PushHeight", &DealDamage::m_PushHeight)
    .Field("m_PushForce", &DealDamage::m_PushForce);

void DealDamage::Attack(GameObject* victim) { Attack(victim, m_Damage, m_PushHeight, m_PushForce); }

void DealDamage::Attack(GameObject* victim, int dmg, float pushHeight, float pushForce) {
    if (!::IsAlive(victim)) return;
    auto* body = victim->GetComponent<Rigidbody>();
    auto* health = victim->GetComponent<Health>();
    Vec3 push = victim->transform.position() - transform().position();
    // The real height difference is replaced by a small lift; a pushHeight of 10 gives y = 0.5
    // before normalizing.
    push.y = pushHeight * 0.05f;
    if (body && !body->isKinematic) {
        Vec3 v = body->velocity();
        // Removes upward speed but keeps a fall: y 3 becomes 0 and y -4 stays, so the lift below
        // does not add to a jump.
        body->SetVelocity(Vec3(v.x, std::min(v.y, 0.0f), v.z));
        body->AddForce(math::Normalized(push) * pushForce, ForceMode::VelocityChange);
        body->AddForce(kUp * pushHeight, ForceMode::VelocityChange);
    }
    // Knock-back first, so a killing hit also pushes.
    if (health) health->ReceiveDamage(dmg, this);
}
