#pragma once
// The health bar of the HUD: "Progress" below the panel fills with the
// player's share of hit points. The player's health calls
// RecalculateHealth() after each hit and after a continue restores it; until
// then the bar shows the fill it was laid out with. On a narrow screen
// (tablets, aspect below 1.55) the panel moves to (-197, -168), clear of the
// level label.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Animation;
class GameObject;
class Image;

class DialogHealthHud : public Component {
public:
    static constexpr float kNarrowAspect = 1.55f;
    static constexpr Vec2 kNarrowPosition{-197.0f, -168.0f};

    static inline Ref<DialogHealthHud> m_Instance;
    Ref<GameObject> m_Dialog;
    Ref<Image> m_Progress;
    Ref<Animation> m_Animation;

    static DialogHealthHud* GetInstance();

    void RecalculateHealth();
    void RepositionOnNarrowScreen();

    void OnCreate() override;
};
