/*
 * Puts a camera on a SmoothPath. Place moves m_PathPosition towards the path point nearest the
 * target, or keeps the position it was given, then adds m_PathOffset in a level frame that follows
 * the track. m_PathPosition carries over between calls and is where the next search begins.
 */
#include "engine/camera/TrackedDolly.h"

#include <cmath>

#include "engine/camera/CameraState.h"
#include "engine/camera/SmoothPath.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

HH_COMPONENT(TrackedDolly)
    .Field("m_Path", &TrackedDolly::m_Path)
    .Field("m_PathPosition", &TrackedDolly::m_PathPosition)
    .Field("m_PathOffset", &TrackedDolly::m_PathOffset)
    .Field("autoDolly", &TrackedDolly::autoDolly)
    .Field("autoDollyOffset", &TrackedDolly::autoDollyOffset)
    .Field("searchRange", &TrackedDolly::searchRange)
    .Field("smoothing", &TrackedDolly::smoothing);

Vec3 TrackedDolly::Place(const Transform* follow, float dt, bool snap) {
    SmoothPath* path = m_Path.Get();
    if (!path) return transform().position();
    if (autoDolly && follow) {
        // A snap searches the whole path. Otherwise a positive searchRange keeps the dolly from
        // jumping to another stretch that happens to pass close by.
        const float nearest =
            path->FindClosestPosition(follow->position(), m_PathPosition, snap ? 0.0f : searchRange);
        const float wanted = path->StandardizePosition(nearest + autoDollyOffset);
        if (snap || smoothing <= 0.0f) {
            m_PathPosition = wanted;
        } else {
            float gap = wanted - m_PathPosition;
            if (path->m_Looped) {
                // Round the shorter way.
                const float length = path->PathLength();
                // On a loop of 100, going from 90 to 10 turns the gap of -80 into 20.
                if (length > 0.0f) gap -= length * std::round(gap / length);
            }
            // The shorter way may cross the seam, so the sum is brought back into range.
            m_PathPosition = path->StandardizePosition(m_PathPosition + gap * DampFactor(smoothing, dt));
        }
    } else {
        m_PathPosition = path->StandardizePosition(m_PathPosition);
    }
    return path->EvaluatePosition(m_PathPosition) + OffsetFrame(*path, m_PathPosition) * m_PathOffset;
}

Quat TrackedDolly::OffsetFrame(const SmoothPath& path, float distance) {
    // Level, turned only about the path's up: a track climbing a hill keeps
    // the camera as high above it and as far back as on the flat.
    const Vec3 up = path.transform().up();
    const Vec3 along = path.EvaluateTangent(distance);
    const Vec3 level = math::ProjectOnPlane(along, up);
    // A vertical track leaves almost nothing after the projection, too little to take a heading
    // from.
    if (math::SqrMagnitude(level) < 1e-6f) return path.EvaluateOrientation(distance);  // straight up or down
    return math::LookRotation(level, up);
}
