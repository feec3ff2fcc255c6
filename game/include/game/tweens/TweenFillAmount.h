#pragma once
// Tweens the fill amount of its object's image.
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

class Image;

class TweenFillAmount : public Tweener {
public:
    float from = 0.0f;
    float to = 1.0f;

    // The image's fill amount, or 0 when the object has no image; setting
    // it does nothing then.
    float fillAmount() const;
    void SetFillAmount(float value);

    // From the current fill; for a duration of 0 or less the end is applied
    // at once and the tween left disabled.
    static TweenFillAmount* Begin(GameObject* go, float duration, float fill);
    static TweenFillAmount* Begin(GameObject* go, float duration, float fill, float delay);
    // From `start`, after `delay`.
    static TweenFillAmount* Begin(GameObject* go, float duration, float start, float fill, float delay);

    void OnCreate() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Ref<Image> mImage;  // taken when created
};
