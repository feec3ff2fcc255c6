#pragma once
// A smooth path through way-points for cameras to ride. The curve passes
// through every way-point (a centripetal Catmull-Rom curve: no overshoot, no
// loops or cusps between unevenly spaced points). Positions along it are
// distances from the first way-point along the curve (arc length); a looped
// path runs on from the last way-point back to the first.
//
// The distance table is rebuilt when the way-points, the loop flag or the
// object's pose change, never per query; with --gizmos the path draws itself.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SmoothPath : public Component {
public:
    std::vector<Vec3> m_Waypoints;  // in the object's own space
    bool m_Looped = false;
    int m_Resolution = 24;  // table samples per segment (at least 1)

    float PathLength() const;
    // A distance brought onto the path: wrapped round a looped path,
    // clamped to [0, length] otherwise.
    float StandardizePosition(float distance) const;
    // World position at a distance along the path.
    Vec3 EvaluatePosition(float distance) const;
    // Unit world direction in which the path runs there.
    Vec3 EvaluateTangent(float distance) const;
    // +z along the path, +y towards the object's up.
    Quat EvaluateOrientation(float distance) const;
    // Distance of the point of the path nearest to a world point. With
    // range > 0 only the part within range of `around` is searched (so a
    // camera does not jump to a far stretch that passes close by).
    float FindClosestPosition(const Vec3& world, float around = 0.0f, float range = 0.0f) const;

    void OnFrame() override;  // draws the path while gizmos are on

private:
    void Refresh() const;
    int SegmentCount() const;
    Vec3 LocalPoint(float u) const;  // u in [0, SegmentCount()]: segment index + share of it
    float ParameterAt(float distance) const;

    mutable std::vector<Vec3> m_Samples;     // world positions at u = i / resolution
    mutable std::vector<float> m_Distances;  // arc length at each sample
    mutable std::vector<Vec3> m_BuiltWaypoints;
    mutable bool m_BuiltLooped = false;
    mutable int m_BuiltResolution = 0;
    mutable std::uint64_t m_BuiltPose = 0;
    mutable bool m_Built = false;
};
