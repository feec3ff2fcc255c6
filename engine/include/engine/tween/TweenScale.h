#pragma once
// Tweens the local scale of its object's transform.
#include "engine/core/Math.h"
#include "engine/tween/Tweener.h"

class TweenScale : public Tweener {
public:
    Vec3 from{1.0f, 1.0f, 1.0f};
    Vec3 to{1.0f, 1.0f, 1.0f};

    Vec3 scale() const;
    void SetScale(const Vec3& s);

    // From the current scale to `scale` over `duration` seconds; for a
    // duration of 0 or less the end scale is applied at once and the tween
    // is left disabled.
    static TweenScale* Begin(GameObject* go, float duration, const Vec3& scale);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};
