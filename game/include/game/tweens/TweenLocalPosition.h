#pragma once
// Tweens the local position of its object's transform; on a canvas element
// that is its anchored position (x and y), which places it.
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

class TweenLocalPosition : public Tweener {
public:
    Vec3 from{0.0f};
    Vec3 to{0.0f};

    // The object's own transform (kept from the first use).
    Transform* cachedTransform();
    Vec3 position();
    void SetPosition(const Vec3& p);

    // From the current local position to `pos`; for a duration of 0 or
    // less the end is applied at once and the tween left disabled.
    static TweenLocalPosition* Begin(GameObject* go, float duration, const Vec3& pos);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    Transform* mTrans = nullptr;
};
