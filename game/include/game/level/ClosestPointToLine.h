#pragma once
// A debugging aid for level builders: draws the segment from m_A to m_B and
// the line from m_P to its nearest point on that segment (the construction
// DollyTrackOffset measures with). Visible in runs with --gizmos.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Transform;

class ClosestPointToLine : public Component {
public:
    Ref<Transform> m_A;
    Ref<Transform> m_B;
    Ref<Transform> m_P;

    static Vec3 GetClosestPointOnLineSegment(const Vec3& A, const Vec3& B, const Vec3& P);

    void OnFrame() override;
};
