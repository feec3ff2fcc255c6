#pragma once
// Slides a dolly-track camera sideways off its track towards the side on
// which the player strays from it: one to one up to the soft limit, then
// eased (quadratically) towards the hard limit. Every frame it measures the
// player's distance, in plan view, from the chord between the track points
// m_Offset behind and ahead of the camera's path position, and moves the
// dolly's sideways path offset towards that at one world unit per second of
// game time.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class SmoothPath;
class TrackedDolly;
class Transform;
class VirtualCamera;

class DollyTrackOffset : public Component {
public:
    Ref<SmoothPath> m_Path;
    Ref<VirtualCamera> m_Camera;
    Ref<Transform> m_Player;
    float m_MaxOffsetSoft = 0.0f;
    float m_MaxOffsetHard = 0.0f;
    Ref<TrackedDolly> m_DollyComponent;
    // Working values, rewritten every frame.
    Vec3 m_PathPosition{0.0f};
    Vec3 m_PathPositionForward{0.0f};
    Vec3 m_PlayerPosition{0.0f};
    Vec3 m_PlayerPositionOnLine{0.0f};
    float m_Distance = 0.0f;
    float m_Offset = 1.0f;  // path distance

    float SmoothLimit(float distance) const;
    // t = dot(P - A, B - A) / |B - A|^2 clamped to [0, 1]; A + (B - A) t.
    static Vec3 GetClosestPointOnLineSegment(const Vec3& A, const Vec3& B, const Vec3& P);

    void OnStart() override;
    void OnFrame() override;
};
