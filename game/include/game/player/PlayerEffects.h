#pragma once
// Turns the player's jumps and landings into particle effects: a ring and a
// trail at every take-off, dust after a landing from more than half a
// second in the air. Subscribes once, before its first frame, to the
// registered player; changes nothing of the character.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class PlayerMove;
class Transform;

class PlayerEffects : public Component {
public:
    static constexpr float kDustAirTime = 0.5f;  // seconds in the air before a landing raises dust
    static constexpr float kEffectTime = 2.0f;   // seconds before an effect is removed

    void OnStart() override;
    void OnDestroy() override;

    // Landing: dust one unit below the pivot after a long enough fall.
    void OnGroundHit(Transform* t);
    // Take-off: the ring where the feet were, the trail under the feet.
    void OnJumped(Transform* t);

private:
    Ref<PlayerMove> m_Player;
    Event<Transform*>::Handle m_OnHitGround = 0, m_OnJumped = 0;
};
