/*
 * Describes one stop for an autopilot: where it is, whether a position counts as having reached
 * it, and whether its wait condition holds. The methods are pure queries that change nothing.
 */
#include "game/level/AutopilotPoint.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

HH_COMPONENT(AutopilotPoint)
    .Field("radius", &AutopilotPoint::radius)
    .Field("height", &AutopilotPoint::height)
    .Field("jump", &AutopilotPoint::jump)
    .Field("wait", &AutopilotPoint::wait)
    .Field("follow", &AutopilotPoint::follow)
    .Field("waitFor", &AutopilotPoint::waitFor)
    .Field("waitAt", &AutopilotPoint::waitAt)
    .Field("waitDistance", &AutopilotPoint::waitDistance)
    .Field("stompOn", &AutopilotPoint::stompOn)
    .Field("jumpDistance", &AutopilotPoint::jumpDistance);

Vec3 AutopilotPoint::Target() const {
    if (Transform* f = follow.Get()) return f->position();
    return transform().position();
}

bool AutopilotPoint::IsReached(const Vec3& position) const {
    const Vec3 d = position - Target();
    // The zone is an upright cylinder, with height measured both up and down. An offset of (3, 1,
    // 4) is 5 away on the ground, so radius 5 and height 2 accept it.
    return std::sqrt(d.x * d.x + d.z * d.z) <= radius && std::fabs(d.y) <= height;
}

bool AutopilotPoint::WaitConditionMet() const {
    Transform* mover = waitFor.Get();
    Transform* spot = waitAt.Get();
    // Without both ends there is nothing to measure, so the condition counts as met and cannot
    // hold anyone up forever.
    if (!mover || !spot) return true;
    return glm::length(mover->position() - spot->position()) <= waitDistance;
}
