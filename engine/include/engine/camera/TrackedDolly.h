#pragma once
// The body of a virtual camera that rides a SmoothPath (a dolly track). The
// camera stands at m_PathPosition along the path (a distance), moved by
// m_PathOffset in the path's frame there: x to the right of the way the path
// runs, y up, z along it (level: the frame turns with the path's heading,
// not with its climb). With autoDolly the position is the point of the
// path nearest to the camera's follow target, plus autoDollyOffset, reached
// with exponential smoothing (1/s; 0 snaps). Put it on the VirtualCamera's
// object; the camera drives it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class SmoothPath;

class TrackedDolly : public Component {
public:
    Ref<SmoothPath> m_Path;
    float m_PathPosition = 0.0f;  // distance along the path
    Vec3 m_PathOffset{0.0f};
    bool autoDolly = false;
    float autoDollyOffset = 0.0f;  // distance added to the nearest position (ahead when positive)
    float searchRange = 0.0f;      // distance either side of the current position searched; 0: all
    float smoothing = 0.0f;

    // Where the camera stands this frame; moves m_PathPosition on when auto.
    Vec3 Place(const Transform* follow, float dt, bool snap);
    // The frame m_PathOffset is given in, at a distance along the path.
    static Quat OffsetFrame(const SmoothPath& path, float distance);
};
