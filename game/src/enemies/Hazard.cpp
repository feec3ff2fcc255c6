#include "game/enemies/Hazard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/player/DealDamage.h"

HH_COMPONENT(Hazard)
    .Field("pushForce", &Hazard::pushForce)
    .Field("pushHeight", &Hazard::pushHeight)
    .Field("damage", &Hazard::damage)
    .Field("triggerEnter", &Hazard::triggerEnter)
    .Field("collisionEnter", &Hazard::collisionEnter)
    .Field("effectedTags", &Hazard::effectedTags);

void Hazard::OnCreate() { dealDamage = gameObject()->GetComponent<DealDamage>(); }

void Hazard::OnCollisionEnter(const Collision& collision) {
    if (collisionEnter) Hurt(collision.gameObject);
}

void Hazard::OnTriggerEnter(Collider& other) {
    // Only what enters the hazard's own volume: a solid hazard that runs into
    // somebody else's trigger (an enemy's sight, a coin's reach) hears of
    // that too, and it is no touch.
    if (!triggerEnter || other.isTrigger()) return;
    Hurt(other.gameObject());
}

void Hazard::Hurt(GameObject* other) {
    DealDamage* deal = dealDamage.Get();
    if (!deal || !other) return;
    // By index, and the object is checked again after each blow: a killing
    // blow may take it out of play.
    for (std::size_t i = 0; i < effectedTags.size(); ++i) {
        if (!::IsAlive(other) || other->IsDestroying()) return;
        if (other->tag == effectedTags[i]) deal->Attack(other, damage, pushHeight, pushForce);
    }
}
