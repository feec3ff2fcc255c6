#pragma once
// The opening cut-scene's receiver of timeline signals: the timeline calls
// these operations at set moments (nothing in code does). Before its first
// frame it starts the cut-scene music; the scene ends with FadeInToLevel,
// which takes the player into the first level.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;
class Transform;

class SignalHandler : public Component {
public:
    Ref<Transform> m_Hat;         // the hat prop
    Ref<Transform> m_RacoonHand;  // the hand of the raccoon that takes it
    Vec3 m_UpperRacoonPosition{0.0f};

    void DeactivateObject(GameObject* g);
    // Puts g (the raccoon) at m_UpperRacoonPosition, in world space.
    void MoveUpperRacoon(GameObject* g);
    // The hat becomes a child of the hand where it is, and follows it from then on.
    void PickHat();
    void FadeOut();
    void FadeIn();
    // Covers the screen, then loads level 1 once it is opaque.
    void FadeInToLevel();

    void OnStart() override;
};
