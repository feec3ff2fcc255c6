#pragma once
// An enemy's Health: every hit of a living enemy throws sparks at the effect
// point (gone after 2 s); once dead, whether by this hit or before, each hit
// puts dizzy stars on the effect point that stay as long as the enemy does.
// The stars come after the base hit, so the death listeners (counter,
// collider, animation, sound) have run before they appear.
#include "engine/core/Object.h"
#include "game/player/Health.h"

class Transform;

class EnemyHealth : public Health {
public:
    static constexpr float kSparksLifetime = 2.0f;

    Ref<Transform> m_EffectPosition;  // on the enemy, where hit effects appear

    void ReceiveDamage(int damage, DealDamage* damageDealer) override;

private:
    // The effect point, or the enemy's own transform when the scene sets none.
    Transform& EffectPoint() const;
};
