#pragma once
// Slides a canvas element: tweens its rect transform's anchored position
// (x and y; z is the transform's local z). Dialog panels open and close
// with it.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

class RectTransform;

class TweenAnchorPosition : public Tweener {
public:
    Vec3 from{0.0f};
    Vec3 to{0.0f};

    // The object's rect transform, looked up on first use and kept; null
    // when it has none (then position reads zero and writes do nothing).
    RectTransform* cachedTransform();
    Vec3 position();
    void SetPosition(const Vec3& p);

    // From the current anchored position to `end`; `del` is called once
    // when the slide arrives.
    static TweenAnchorPosition* Begin(GameObject* go, float duration, const Vec3& end, Callback del,
                                      Method method);
    // From `start` to `end`, after `delay` seconds.
    static TweenAnchorPosition* Begin(GameObject* go, float duration, const Vec3& start, const Vec3& end,
                                      float delay, Method method);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Ref<RectTransform> mTrans;
    bool m_Looked = false;
};
