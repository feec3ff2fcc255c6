#pragma once
// A collectible coin. It spins in place; once its pick-up volume (a
// TriggerParent on it or below it, tagged for the player) reports the
// player, it flies at the player, faster every frame and spinning ever
// quicker, until it touches the player (its own trigger collider). Then it
// plays the coin sound at the coin counter's pitch, reports to the counter
// and is destroyed.
//
// Coins never update themselves: the level's CoinManager calls Process()
// for every registered coin once a frame, so a field of coins costs one
// frame hook in all. The flight's gains grow once per frame, not per
// second, so a coin accelerates faster at a higher frame rate; a frame with
// no game time (the game paused) neither spins, moves nor grows them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Collider;
class TriggerParent;
class Transform;

class Coin : public Component {
public:
    // The radius and tag of a pick-up volume made for a coin that has none.
    static constexpr float kPickupRadius = 7.0f;

    Vec3 rotation{0.0f, 80.0f, 0.0f};        // spin, degrees per second about the world axes
    Vec3 rotationGain{10.0f, 20.0f, 10.0f};  // added to rotation every frame once attracted
    float startSpeed = 3.0f;                 // share of the remaining way covered per second
    float speedGain = 0.2f;                  // added to startSpeed every frame once attracted
    bool collected = false;                  // attracted; never cleared
    Ref<Transform> player;
    Ref<TriggerParent> triggerParent;

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

    // The per-frame step (called by CoinManager only).
    void Process();
    // The pick-up: sound, report to the coin counter, destroy.
    void CoinGet();
};
