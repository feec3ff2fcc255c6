/*
 * Debug aid that draws the segment between two transforms and a second line from a third transform
 * to its closest point on that segment.
 */
#include "game/level/ClosestPointToLine.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/debug/Debug.h"
#include "game/level/DollyTrackOffset.h"

HH_COMPONENT(ClosestPointToLine)
    .Field("m_A", &ClosestPointToLine::m_A)
    .Field("m_B", &ClosestPointToLine::m_B)
    .Field("m_P", &ClosestPointToLine::m_P);

// Forwards to DollyTrackOffset, so the picture shows the same calculation the camera offset uses.
Vec3 ClosestPointToLine::GetClosestPointOnLineSegment(const Vec3& A, const Vec3& B, const Vec3& P) {
    return DollyTrackOffset::GetClosestPointOnLineSegment(A, B, P);
}

void ClosestPointToLine::OnFrame() {
    if (!Debug::Enabled()) return;
    Transform *a = m_A.Get(), *b = m_B.Get(), *p = m_P.Get();
    // All three transforms are needed; with one unset nothing is drawn.
    if (!a || !b || !p) return;
    const Vec3 A = a->position(), B = b->position(), P = p->position();
    Debug::DrawLine(A, B);
    Debug::DrawLine(P, GetClosestPointOnLineSegment(A, B, P), Color(1.0f, 0.45f, 0.2f, 1.0f));
}
