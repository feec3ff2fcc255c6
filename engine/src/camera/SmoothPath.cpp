/*
 * Lays a smooth curve through the way-points and lets callers address it by distance in world
 * units. Refresh samples the curve into m_Samples, with the running length of each sample in
 * m_Distances. ParameterAt uses that table to turn a distance into the parameter u, whose whole
 * part picks the segment and whose fraction the place in it, and LocalPoint computes the point for
 * u. FindClosestPosition goes the other way, from a world point to a distance.
 */
#include "engine/camera/SmoothPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/debug/Debug.h"

HH_COMPONENT(SmoothPath)
    .Field("m_Waypoints", &SmoothPath::m_Waypoints)
    .Field("m_Looped", &SmoothPath::m_Looped)
    .Field("m_Resolution", &SmoothPath::m_Resolution);

namespace {
// Knot spacing of the centripetal curve: the square root of the chord. Equal
// way-points would make a zero spacing; a tiny one keeps the sums finite.
float Knot(const Vec3& a, const Vec3& b) { return std::max(std::sqrt(math::Distance(a, b)), 1e-4f); }

// The curve between p1 and p2 (s in [0, 1]), Barry and Goldman's pyramid.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float s) {
    const float t0 = 0.0f;
    // Points 4 units apart lie 2 apart in t, points 9 units apart lie 3 apart.
    const float t1 = t0 + Knot(p0, p1);
    const float t2 = t1 + Knot(p1, p2);
    const float t3 = t2 + Knot(p2, p3);
    // Each round below mixes neighbouring points linearly, from three to two to one. At s = 0, t
    // equals t1 and the result is p1; at s = 1 it is p2, so the curve passes through its
    // way-points.
    const float t = t1 + (t2 - t1) * s;
    Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}
}  // namespace

int SmoothPath::SegmentCount() const {
    const int n = static_cast<int>(m_Waypoints.size());
    if (n < 2) return 0;
    // A loop has one more segment, from the last way-point back to the first: 4 way-points give 4
    // segments looped and 3 open.
    return m_Looped ? n : n - 1;
}

Vec3 SmoothPath::LocalPoint(float u) const {
    const int n = static_cast<int>(m_Waypoints.size());
    if (n == 0) return kVec3Zero;
    if (n == 1) return m_Waypoints[0];
    const int segments = SegmentCount();
    u = math::Clamp(u, 0.0f, static_cast<float>(segments));
    // At the very end floor would name a segment past the last. With 3 segments, u = 3 gives k = 2
    // and s = 1.
    int k = std::min(static_cast<int>(std::floor(u)), segments - 1);
    float s = u - static_cast<float>(k);
    auto at = [&](int i) -> Vec3 {
        // The second modulo is for negative indexes, which % leaves negative: with n = 4, -1
        // becomes 3.
        if (m_Looped) return m_Waypoints[((i % n) + n) % n];
        // Past the ends the curve continues straight on, so the end segments
        // leave their way-points in the direction of their neighbours.
        if (i < 0) return m_Waypoints[0] * 2.0f - m_Waypoints[1];
        // With the last two way-points at x = 7 and x = 10, the added one lies at 13.
        if (i >= n) return m_Waypoints[n - 1] * 2.0f - m_Waypoints[n - 2];
        return m_Waypoints[i];
    };
    return CatmullRom(at(k - 1), at(k), at(k + 1), at(k + 2), s);
}

// Compares all that the table is built from, including a copy of the way-points, so a field
// written directly is noticed at the next query. A new field that shapes the curve must be added
// to this test and to the copies below.
void SmoothPath::Refresh() const {
    const std::uint64_t pose = transform().WorldVersion();
    if (m_Built && pose == m_BuiltPose && m_BuiltLooped == m_Looped && m_BuiltResolution == m_Resolution &&
        m_BuiltWaypoints == m_Waypoints)
        return;
    m_Built = true;
    m_BuiltPose = pose;
    m_BuiltLooped = m_Looped;
    m_BuiltResolution = m_Resolution;
    m_BuiltWaypoints = m_Waypoints;
    m_Samples.clear();
    m_Distances.clear();
    const int resolution = std::max(1, m_Resolution);
    const int segments = SegmentCount();
    // One sample more than there are steps: 3 segments at resolution 10 give 31. With fewer than
    // two way-points there is a single sample and the length is 0.
    const int count = segments * resolution + 1;
    const Transform& t = transform();
    float length = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Measured after the transform, so the object's scale counts in the distances.
        Vec3 p = t.TransformPoint(LocalPoint(static_cast<float>(i) / resolution));
        if (i > 0) length += math::Distance(m_Samples.back(), p);
        m_Samples.push_back(p);
        m_Distances.push_back(length);
    }
}

float SmoothPath::PathLength() const {
    Refresh();
    return m_Distances.empty() ? 0.0f : m_Distances.back();
}

// Brings a distance into the path's range. At length 10 a loop turns 12 into 2 and -3 into 7,
// while an open path gives 10 and 0. A path without length and a distance that is not finite give
// 0.
float SmoothPath::StandardizePosition(float distance) const {
    const float length = PathLength();
    if (!(length > 0.0f) || !std::isfinite(distance)) return 0.0f;
    if (m_Looped) {
        float d = std::fmod(distance, length);
        return d < 0.0f ? d + length : d;
    }
    return math::Clamp(distance, 0.0f, length);
}

// Finds the stretch of the table that holds d and goes linearly within it. With distances 0, 2, 6
// and d = 3, i is 1 and share 0.25; at resolution 10 that makes u = 0.125.
float SmoothPath::ParameterAt(float distance) const {
    Refresh();
    if (m_Distances.size() < 2) return 0.0f;
    const float d = StandardizePosition(distance);
    // First sample beyond d; the one before it starts the stretch holding d.
    auto it = std::upper_bound(m_Distances.begin(), m_Distances.end(), d);
    std::size_t i = it == m_Distances.begin() ? 0 : static_cast<std::size_t>(it - m_Distances.begin()) - 1;
    // At the full length the search runs off the end; this keeps i + 1 a valid index.
    i = std::min(i, m_Distances.size() - 2);
    const float span = m_Distances[i + 1] - m_Distances[i];
    const float share = span > 0.0f ? math::Clamp01((d - m_Distances[i]) / span) : 0.0f;
    return (static_cast<float>(i) + share) / static_cast<float>(std::max(1, m_BuiltResolution));
}

Vec3 SmoothPath::EvaluatePosition(float distance) const {
    if (m_Waypoints.empty()) return transform().position();
    return transform().TransformPoint(LocalPoint(ParameterAt(distance)));
}

// Takes the direction between two points just before and after u. On an open path they are held
// inside the ends, so there the step becomes one-sided.
Vec3 SmoothPath::EvaluateTangent(float distance) const {
    const int segments = SegmentCount();
    if (segments == 0) return transform().forward();
    const float u = ParameterAt(distance);
    const float h = 1e-3f;
    float lo = u - h, hi = u + h;
    if (!m_Looped) {
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, static_cast<float>(segments));
    }
    // On a loop the two points may lie on both sides of the seam: with 4 segments and u = 0, the
    // lower one becomes 3.999.
    auto wrap = [&](float v) {
        if (!m_Looped) return v;
        const float s = static_cast<float>(segments);
        v = std::fmod(v, s);
        return v < 0.0f ? v + s : v;
    };
    Vec3 d = transform().TransformVector(LocalPoint(wrap(hi)) - LocalPoint(wrap(lo)));
    Vec3 n = math::Normalized(d);
    return n == kVec3Zero ? transform().forward() : n;
}

Quat SmoothPath::EvaluateOrientation(float distance) const {
    return math::LookRotation(EvaluateTangent(distance), transform().up());
}

// Projects the point onto each straight stretch between samples and keeps the nearest hit. A range
// of 0 or less searches the whole path; otherwise only stretches within that distance of `around`
// count.
float SmoothPath::FindClosestPosition(const Vec3& world, float around, float range) const {
    Refresh();
    if (m_Samples.size() < 2) return 0.0f;
    const float length = m_Distances.back();
    around = StandardizePosition(around);
    float best = 0.0f;
    float bestSq = -1.0f;
    for (std::size_t i = 0; i + 1 < m_Samples.size(); ++i) {
        const float d0 = m_Distances[i], d1 = m_Distances[i + 1];
        if (range > 0.0f) {
            float offset = (d0 + d1) * 0.5f - around;
            // Takes the shorter way round: at length 100, with `around` 95 and a stretch centred
            // on 5, -90 becomes 10.
            if (m_Looped) offset -= length * std::round(offset / length);
            // Half the stretch is added so that one reaching only partly into the range still
            // counts.
            if (std::fabs(offset) > range + (d1 - d0) * 0.5f) continue;
        }
        const Vec3& a = m_Samples[i];
        const Vec3 ab = m_Samples[i + 1] - a;
        const float sq = glm::dot(ab, ab);
        const float t = sq > 0.0f ? math::Clamp01(glm::dot(world - a, ab) / sq) : 0.0f;
        const float distSq = math::SqrMagnitude(a + ab * t - world);
        // A negative bestSq means no hit yet; on equal distances the earlier stretch stays.
        if (bestSq < 0.0f || distSq < bestSq) {
            bestSq = distSq;
            best = d0 + (d1 - d0) * t;
        }
    }
    if (bestSq < 0.0f) return around;  // nothing within range
    // On a loop a hit at the full length becomes 0, the same point.
    return StandardizePosition(best);
}

void SmoothPath::OnFrame() {
    if (!Debug::Enabled()) return;
    Refresh();
    const Color track{0.35f, 0.9f, 1.0f, 1.0f};
    for (std::size_t i = 0; i + 1 < m_Samples.size(); ++i)
        Debug::DrawLine(m_Samples[i], m_Samples[i + 1], track);
    for (const Vec3& w : m_Waypoints) Debug::DrawSphere(transform().TransformPoint(w), 0.2f, track);
}
