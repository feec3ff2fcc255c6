#include "engine/tween/Easing.h"

#include <cmath>

namespace {
constexpr float kHalfPi = 1.5707963267948966f;
constexpr float kPi = 3.141592653589793f;
}  // namespace

namespace easing {

float BounceOut(float t) {
    // Four parabolic hops, each lower than the one before, landing on 1.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Ease(TweenMethod method, float t) {
    // The ends are exact whatever the curve, so a finished run lands on its
    // end value and a restarted one on its start value.
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    switch (method) {
        case TweenMethod::Linear:
            return t;
        case TweenMethod::EaseIn:
            return 1.0f - std::cos(t * kHalfPi);
        case TweenMethod::EaseOut:
            return std::sin(t * kHalfPi);
        case TweenMethod::EaseInOut:
            return 0.5f - 0.5f * std::cos(t * kPi);
        case TweenMethod::BounceIn:
            return 1.0f - BounceOut(1.0f - t);
        case TweenMethod::BounceOut:
            return BounceOut(t);
    }
    return t;
}

}  // namespace easing
