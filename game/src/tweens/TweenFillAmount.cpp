/*
 * Tweens the fill amount of the Image on the same object. The Begin overloads choose the start,
 * target and delay, and OnUpdate writes the blend; without an Image, reads give 0 and writes do
 * nothing.
 */
#include "game/tweens/TweenFillAmount.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

HH_COMPONENT_DERIVED(TweenFillAmount, Tweener)
    .Field("from", &TweenFillAmount::from)
    .Field("to", &TweenFillAmount::to);

void TweenFillAmount::OnCreate() { mImage = gameObject()->GetComponent<Image>(); }

float TweenFillAmount::fillAmount() const {
    Image* image = mImage.Get();
    return image ? image->fillAmount : 0.0f;
}

void TweenFillAmount::SetFillAmount(float value) {
    if (Image* image = mImage.Get()) image->fillAmount = value;
}

void TweenFillAmount::OnUpdate(float factor, bool) {
    // From 0.2 to 1 at factor 0.5 gives 0.1 + 0.5 = 0.6; from factor 1 on, the target itself is
    // written.
    SetFillAmount(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenFillAmount* TweenFillAmount::Begin(GameObject* go, float duration, float fill) {
    auto* comp = Tweener::Begin<TweenFillAmount>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->fillAmount();
    comp->to = fill;
    // With no time to run, the end value is sampled at once and the tweener is switched off.
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}

// Builds on the overload above, so it also starts from the current fill; the delay is set after
// that call returns.
TweenFillAmount* TweenFillAmount::Begin(GameObject* go, float duration, float fill, float delay) {
    auto* comp = Begin(go, duration, fill);
    if (comp) comp->delay = delay;
    return comp;
}

// The start is given instead of read from the image, and a duration of zero gets no special
// handling here.
TweenFillAmount* TweenFillAmount::Begin(GameObject* go, float duration, float start, float fill,
                                        float delay) {
    auto* comp = Tweener::Begin<TweenFillAmount>(go, duration);
    if (!comp) return nullptr;
    comp->from = start;
    comp->to = fill;
    comp->delay = delay;
    return comp;
}
