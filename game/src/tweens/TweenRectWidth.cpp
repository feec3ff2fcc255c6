/*
 * Resizes a canvas element, height as well as width, by blending between two sizes. One Begin is
 * given the start size, the other reads the element's present size; in both cases OnUpdate passes
 * the blend to SetPosition as a Vec3 whose z is not used.
 */
#include "game/tweens/TweenRectWidth.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

HH_COMPONENT_DERIVED(TweenRectWidth, Tweener)
    .Field("from", &TweenRectWidth::from)
    .Field("to", &TweenRectWidth::to);

RectTransform* TweenRectWidth::cachedTransform() {
    if (!m_Looked) {
        // Set before the search, so that a missing RectTransform is remembered too: later samples
        // do nothing instead of searching again.
        m_Looked = true;
        mTrans = gameObject()->GetComponent<RectTransform>();
    }
    return mTrans.Get();
}

Vec3 TweenRectWidth::position() {
    RectTransform* rt = cachedTransform();
    if (!rt) return Vec3(0.0f);
    return Vec3(rt->Size(), 0.0f);
}

void TweenRectWidth::SetPosition(const Vec3& size) {
    if (RectTransform* rt = cachedTransform()) rt->SetSize(Vec2(size.x, size.y));
}

void TweenRectWidth::OnUpdate(float factor, bool) {
    Vec2 v = factor >= 1.0f ? to : from * (1.0f - factor) + to * factor;
    SetPosition(Vec3(v, 0.0f));
}

TweenRectWidth* TweenRectWidth::Begin(GameObject* go, float duration, const Vec2& start, const Vec2& end,
                                      float delay, Method method) {
    auto* comp = Tweener::Begin<TweenRectWidth>(go, duration);
    if (!comp) return nullptr;
    comp->from = start;
    comp->to = end;
    comp->delay = delay;
    comp->method = method;
    return comp;
}

TweenRectWidth* TweenRectWidth::Begin(GameObject* go, float duration, const Vec2& end, Callback del,
                                      Method method) {
    auto* comp = Tweener::Begin<TweenRectWidth>(go, duration);
    if (!comp) return nullptr;
    // Without a RectTransform this is zero, so the run starts from a size of 0 by 0.
    Vec3 now = comp->position();
    comp->from = Vec2(now.x, now.y);
    comp->to = end;
    comp->onFinished = std::move(del);
    comp->method = method;
    return comp;
}
