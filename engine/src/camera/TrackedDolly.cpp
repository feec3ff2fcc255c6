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
        const float nearest = path->FindClosestPosition(follow->position(), m_PathPosition, snap ? 0.0f : searchRange);
        const float wanted = path->StandardizePosition(nearest + autoDollyOffset);
        if (snap || smoothing <= 0.0f) {
            m_PathPosition = wanted;
        } else {
            float gap = wanted - m_PathPosition;
            if (path->m_Looped) {
                // Round the shorter way.
                const float length = path->PathLength();
                if (length > 0.0f) gap -= length * std::round(gap / length);
            }
            m_PathPosition = path->StandardizePosition(m_PathPosition + gap * DampFactor(smoothing, dt));
        }
    } else {
        m_PathPosition = path->StandardizePosition(m_PathPosition);
    }
    return path->EvaluatePosition(m_PathPosition) + path->EvaluateOrientation(m_PathPosition) * m_PathOffset;
}
