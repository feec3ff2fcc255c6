/*
 * Moves an object in a straight line between two local positions, keeping the transform and, on a
 * canvas element, the anchored position in step. Begin takes the present position as the start, so
 * a new move carries on from where the object stands; each sample then passes through OnUpdate to
 * SetPosition.
 */
#include "game/tweens/TweenLocalPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

HH_COMPONENT_DERIVED(TweenLocalPosition, Tweener)
    .Field("from", &TweenLocalPosition::from)
    .Field("to", &TweenLocalPosition::to);

Transform* TweenLocalPosition::cachedTransform() {
    if (!mTrans) mTrans = &transform();
    return mTrans;
}

// A canvas element is laid out by its anchored position, which is its place
// in its parent: that is the local position the tween moves.
Vec3 TweenLocalPosition::position() {
    Vec3 p = cachedTransform()->localPosition();
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) return Vec3(rt->anchoredPosition, p.z);
    return p;
}

void TweenLocalPosition::SetPosition(const Vec3& p) {
    cachedTransform()->SetLocalPosition(p);
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = Vec2(p.x, p.y);
}

void TweenLocalPosition::OnUpdate(float factor, bool) {
    // From a factor of 1 on, `to` is used as it is, so the end is exact and an overshoot is cut
    // off. A factor below 0 is not held back and would go out beyond `from`.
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
