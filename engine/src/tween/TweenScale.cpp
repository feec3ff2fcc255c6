/*
 * Tweens an object's local scale between two stored values. Begin runs from the current scale to
 * the given one; a zero or negative duration applies the target at once and disables the tween.
 */
#include "engine/tween/TweenScale.h"

#include "engine/core/Reflection.h"

HH_COMPONENT_DERIVED(TweenScale, Tweener).Field("from", &TweenScale::from).Field("to", &TweenScale::to);

Vec3 TweenScale::scale() const { return transform().localScale(); }

void TweenScale::SetScale(const Vec3& s) { transform().SetLocalScale(s); }

void TweenScale::OnUpdate(float factor, bool) {
    // At factor 1 the target is written as stored, free of blend rounding.
    SetScale(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenScale* TweenScale::Begin(GameObject* go, float duration, const Vec3& scale) {
    TweenScale* comp = Tweener::Begin<TweenScale>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->scale();
    comp->to = scale;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}
