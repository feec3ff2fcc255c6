#pragma once
// Hurts what touches it (spikes, a rolling log, a wagon): on a solid
// collision beginning (collisionEnter) and when something enters its own
// trigger volume (triggerEnter), every entry of effectedTags equal to the
// other object's tag attacks it once through the DealDamage of the hazard's
// object, with the hazard's damage and push. A tag listed twice hurts twice.
// It plays no sound; the victim's own hurt sound does.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class DealDamage;
class GameObject;

class Hazard : public Component {
public:
    float pushForce = 25.0f;
    float pushHeight = 6.0f;
    int damage = 1;
    bool triggerEnter = false;
    bool collisionEnter = true;
    std::vector<std::string> effectedTags{"Player"};
    Ref<DealDamage> dealDamage;

    void OnCreate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Attacks `other` once for each entry of effectedTags equal to its tag.
    void Hurt(GameObject* other);
};
