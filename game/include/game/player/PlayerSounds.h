#pragma once
// The player's sounds: jump, landing (as loud as the time in the air),
// bounce on an enemy, the hurt voice, and footsteps one after another while
// it runs on the ground. Every sound is a one-shot of the scene's sound
// player, attached to the player.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Transform;

class PlayerSounds : public Component {
public:
    static constexpr float kRunDistance = 0.5f;  // stick distance above which the character runs

    Ref<GameObject> m_StepAudio;  // the footstep now playing; empty once its object is removed

    void OnStart() override;

    void OnJumped(Transform* t);
    void OnHitGround(Transform* t);
    void OnEnemyHit(Transform* t);
    void OnRunning(float distanceToTarget, bool grounded, float yVelocity);
    void OnReceiveDamage();
};
