#pragma once
// One point of a level's autopilot route (a child of the AutopilotRoute, in
// order). The autopilot runs to it, and it counts as reached once the hero
// stands within `radius` of it across the ground and within `height` of it
// up and down (so a point on a platform is not reached from the pond below).
// It stands on the point while any of these still holds, then sets off for
// the next one, pressing Jump as it goes when `jump` is set:
//   - fewer than `wait` seconds of game time have passed since it arrived;
//   - `waitFor` (a platform, a rolling log) is not yet within `waitDistance`
//     of `waitAt` (the platform's way-point it should stand at);
//   - `stompOn` (a raccoon) is still alive: the autopilot waits for it to
//     come within `jumpDistance` (after `wait` seconds it walks up to it
//     instead), jumps, steers at it in the air to land on its head, and
//     tries again if it missed (three tries in all).
// With `follow` set the point rides on that object (a moving platform):
// its place is the object's position, and while standing on it the
// autopilot keeps steering back to it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Transform;

class AutopilotPoint : public Component {
public:
    float radius = 1.0f;
    float height = 1.5f;
    bool jump = false;
    float wait = 0.0f;
    Ref<Transform> follow;
    Ref<Transform> waitFor;
    Ref<Transform> waitAt;
    float waitDistance = 0.5f;
    Ref<Transform> stompOn;
    float jumpDistance = 3.5f;

    // Where the hero is sent: the followed object's position, else the point's own.
    Vec3 Target() const;
    // Whether the hero at `position` stands on the point.
    bool IsReached(const Vec3& position) const;
    // The waited-for object is where it should be (true when none is set).
    bool WaitConditionMet() const;
};
