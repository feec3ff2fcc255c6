/*
 * Tweens a UI element's anchored position, with z carried by the local position. Both Begin
 * overloads set up the tweener, and OnUpdate then writes each blended position through
 * SetPosition.
 */
#include "game/tweens/TweenAnchorPosition.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

HH_COMPONENT_DERIVED(TweenAnchorPosition, Tweener)
    .Field("from", &TweenAnchorPosition::from)
    .Field("to", &TweenAnchorPosition::to);

// m_Looked records that the search was made, so an object without a RectTransform is not searched
// again at each update.
RectTransform* TweenAnchorPosition::cachedTransform() {
    if (!m_Looked) {
        m_Looked = true;
        mTrans = gameObject()->GetComponent<RectTransform>();
    }
    return mTrans.Get();
}

Vec3 TweenAnchorPosition::position() {
    RectTransform* rt = cachedTransform();
    if (!rt) return Vec3(0.0f);
    return Vec3(rt->anchoredPosition, transform().localPosition().z);
}

void TweenAnchorPosition::SetPosition(const Vec3& p) {
    RectTransform* rt = cachedTransform();
    if (!rt) return;
    rt->anchoredPosition = Vec2(p.x, p.y);
    // The canvas lays out in x and y only; z is kept where a 3D position would have it.
    const Vec3& local = transform().localPosition();
    // Written only when z differs, which spares the transform a needless change on flat tweens.
    if (local.z != p.z) transform().SetLocalPosition(Vec3(local.x, local.y, p.z));
}

void TweenAnchorPosition::OnUpdate(float factor, bool) {
    // From 10 to 30 at factor 0.25 gives 7.5 + 7.5 = 15. At 1 or above the target is used as it
    // is, without rounding and without overshoot.
    SetPosition(factor >= 1.0f ? to : from * (1.0f - factor) + to * factor);
}

TweenAnchorPosition* TweenAnchorPosition::Begin(GameObject* go, float duration, const Vec3& end, Callback del,
                                                Method method) {
    auto* comp = Tweener::Begin<TweenAnchorPosition>(go, duration);
    if (!comp) return nullptr;
    // Starts from where the element stands now, so this is read before any update moves it.
    comp->from = comp->position();
    comp->to = end;
    comp->onFinished = std::move(del);
    comp->method = method;
    return comp;
}

// Takes an explicit start and a delay, and leaves onFinished as it was.
TweenAnchorPosition* TweenAnchorPosition::Begin(GameObject* go, float duration, const Vec3& start,
                                                const Vec3& end, float delay, Method method) {
    auto* comp = Tweener::Begin<TweenAnchorPosition>(go, duration);
    if (!comp) return nullptr;
    comp->from = start;
    comp->to = end;
    comp->delay = delay;
    comp->method = method;
    return comp;
}
