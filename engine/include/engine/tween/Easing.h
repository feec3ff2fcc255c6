#pragma once
// The easing curves of the tweens: each maps a run's share of its time
// (0..1) to the share of its way (0 at 0, exactly 1 at 1). The ease-in and
// ease-out are sine-shaped; the bounces are the classic four-hop ball.
enum class TweenMethod { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };

// What a run does at its end: stop, start again, or turn back.
enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };

namespace easing {
// The eased share for t (clamped to 0..1 first).
float Ease(TweenMethod method, float t);
float BounceOut(float t);
}  // namespace easing
