#pragma once
// Tweens the size (width and height) of a canvas element's rect transform.
// The settings drawer opens and closes with it.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

class RectTransform;

class TweenRectWidth : public Tweener {
public:
    Vec2 from{0.0f};
    Vec2 to{0.0f};

    // The object's rect transform, looked up on first use and kept.
    RectTransform* cachedTransform();
    // The size as (width, height, 0); setting it uses x and y.
    Vec3 position();
    void SetPosition(const Vec3& size);

    static TweenRectWidth* Begin(GameObject* go, float duration, const Vec2& start, const Vec2& end,
                                 float delay, Method method);
    // From the current size to `end`; `del` is called once at the end.
    static TweenRectWidth* Begin(GameObject* go, float duration, const Vec2& end, Callback del,
                                 Method method);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Ref<RectTransform> mTrans;
    bool m_Looked = false;
};
