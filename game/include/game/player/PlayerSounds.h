#pragma once
// The player's sounds: jump, landing (as loud as the time in the air),
// bounce on an enemy, the hurt voice, and footsteps one after another while
// it runs on the ground. Every sound is a one-shot of the scene's sound
// player, attached to the player. Subscribes once, before its first frame,
// to the registered player and to the Health on its own object.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GameObject;
class Health;
class PlayerMove;
class Transform;

class PlayerSounds : public Component {
public:
    static constexpr float kRunDistance = 0.5f;  // stick distance above which the character runs

    Ref<GameObject> m_StepAudio;  // the footstep now playing; empty once its object is removed

    void OnStart() override;
    void OnDestroy() override;

    void OnJumped(Transform* t);
    void OnHitGround(Transform* t);
    void OnEnemyHit(Transform* t);
    void OnRunning(float distanceToTarget, bool grounded, float yVelocity);
    void OnReceiveDamage();

private:
    Ref<PlayerMove> m_Player;
    Ref<Health> m_Health;
    Event<Transform*>::Handle m_OnJumped = 0, m_OnHitGround = 0, m_OnEnemyHit = 0;
    Event<float, bool, float>::Handle m_OnAnimationUpdate = 0;
    Event<>::Handle m_OnReceiveDamage = 0;
};
