/*
 * Shifts a dolly camera sideways from its track to follow how far the player strays from it. Each
 * frame takes two track points around the dolly, measures the player's distance to the segment
 * between them in plan view, softens that distance and eases the dolly's x offset towards it.
 */
#include "game/level/DollyTrackOffset.h"

#include "engine/camera/SmoothPath.h"
#include "engine/camera/TrackedDolly.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

HH_COMPONENT(DollyTrackOffset)
    .Field("m_Path", &DollyTrackOffset::m_Path)
    .Field("m_Camera", &DollyTrackOffset::m_Camera)
    .Field("m_Player", &DollyTrackOffset::m_Player)
    .Field("m_MaxOffsetSoft", &DollyTrackOffset::m_MaxOffsetSoft)
    .Field("m_MaxOffsetHard", &DollyTrackOffset::m_MaxOffsetHard)
    .Field("m_Offset", &DollyTrackOffset::m_Offset);

Vec3 DollyTrackOffset::GetClosestPointOnLineSegment(const Vec3& A, const Vec3& B, const Vec3& P) {
    return math::ClosestPointOnSegment(A, B, P);
}

float DollyTrackOffset::SmoothLimit(float distance) const {
    if (distance <= m_MaxOffsetSoft) return distance;
    // Past the soft limit the offset drops back to that limit and grows with the square of the
    // excess. With soft 2 and hard 4, distance 5 gives t = 1.5, then 1.5 * 1.5 / 5 = 0.45 and a
    // result of 2.9. The hard limit is reached at t = 2.24, a distance of about 6.5.
    const float t = (distance - m_MaxOffsetSoft) / (m_MaxOffsetHard - m_MaxOffsetSoft);
    return m_MaxOffsetSoft +
           (m_MaxOffsetHard - m_MaxOffsetSoft) * std::min(1.0f, std::max(0.0f, t * t / 5.0f));
}

void DollyTrackOffset::OnStart() {
    VirtualCamera* camera = m_Camera.Get();
    m_DollyComponent = camera ? camera->gameObject()->GetComponent<TrackedDolly>() : nullptr;
    if (!m_DollyComponent || !m_Path || !m_Player)
        Log::Error("DollyTrackOffset needs m_Path, m_Player and an m_Camera with a TrackedDolly", this);
}

void DollyTrackOffset::OnFrame() {
    TrackedDolly* dolly = m_DollyComponent.Get();
    SmoothPath* path = m_Path.Get();
    Transform* player = m_Player.Get();
    if (!dolly || !path || !player) return;

    m_PlayerPosition = player->position();
    const float s = dolly->m_PathPosition;
    m_PathPosition = path->EvaluatePosition(s - m_Offset);
    m_PathPositionForward = path->EvaluatePosition(s + m_Offset);
    // Heights are dropped before anything is measured, so a jump or a raised track does not count
    // as sideways distance.
    m_PlayerPosition.y = 0.0f;
    m_PathPosition.y = 0.0f;
    m_PathPositionForward.y = 0.0f;
    const Vec3 A = m_PathPosition, B = m_PathPositionForward, P = m_PlayerPosition;
    const Vec3 d = B - A;
    // Where the two track points fall on one spot in plan view (a vertical
    // stretch, or a track shorter than the gap between them) there is no
    // sideways to measure: the offset stays as it is rather than being sent
    // somewhere arbitrary.
    if (!(glm::dot(d, d) > 0.0f)) return;

    m_PlayerPositionOnLine = GetClosestPointOnLineSegment(A, B, P);
    // The track direction turned a quarter in plan view. For d = (0, 0, 1) it is (1, 0, 0), so a
    // player at larger x gets a positive side and a positive offset.
    const Vec3 right(d.z, 0.0f, -d.x);
    m_Distance = math::Distance(P, m_PlayerPositionOnLine);
    const float side = glm::dot(right, P - A);
    const float target = side > 0.0f ? SmoothLimit(m_Distance) : -SmoothLimit(m_Distance);
    // The step is deltaTime itself, so the offset changes by at most one unit per second however
    // far the target jumps.
    dolly->m_PathOffset.x = math::MoveTowards(dolly->m_PathOffset.x, target, Time::deltaTime());
}
