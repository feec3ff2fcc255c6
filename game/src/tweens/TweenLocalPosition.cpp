#include "game/tweens/TweenLocalPosition.h"

#include "engine/core/Reflection.h"

HH_COMPONENT_DERIVED(TweenLocalPosition, Tweener)
    .Field("from", &TweenLocalPosition::from)
    .Field("to", &TweenLocalPosition::to);

Transform* TweenLocalPosition::cachedTransform() {
    if (!mTrans) mTrans = &transform();
    return mTrans;
}

Vec3 TweenLocalPosition::position() { return cachedTransform()->localPosition(); }

void TweenLocalPosition::SetPosition(const Vec3& p) { cachedTransform()->SetLocalPosition(p); }

void TweenLocalPosition::OnUpdate(float factor, bool) {
    SetPosition(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenLocalPosition* TweenLocalPosition::Begin(GameObject* go, float duration, const Vec3& pos) {
    auto* comp = Tweener::Begin<TweenLocalPosition>(go, duration);
    if (!comp) return nullptr;
    comp->from = comp->position();
    comp->to = pos;
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->SetEnabled(false);
    }
    return comp;
}
