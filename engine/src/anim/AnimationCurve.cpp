/*
 * Stores keys of one or more channels and gives their value at a time. Keys go in by rising time
 * through AddKey, ComputeSlopes follows once the last is in, and Evaluate then only reads. Values
 * and slopes are flat arrays with m_Dimension floats per key, so channel c of key i is at i *
 * m_Dimension + c; times and interpolations have one entry per key.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

// The order of times is not checked here; the caller must keep them rising. The slopes get zeros
// so that their array stays as long as the values.
void AnimationCurve::AddKey(float time, const float* value, KeyInterpolation interpolation) {
    m_Times.push_back(time);
    m_Values.insert(m_Values.end(), value, value + m_Dimension);
    m_Slopes.insert(m_Slopes.end(), static_cast<std::size_t>(m_Dimension), 0.0f);
    m_Interpolation.push_back(interpolation);
}

void AnimationCurve::ComputeSlopes(bool wrapAround, float length) {
    const std::size_t n = m_Times.size();
    std::fill(m_Slopes.begin(), m_Slopes.end(), 0.0f);
    if (n < 2) return;
    const int d = m_Dimension;
    // An inner key's slope is the line between its neighbours: for keys at 0, 1 and 3 with values
    // 0, 5 and 6, the middle one gets (6 - 0) / 3 = 2. The end keys keep zero, so a smooth curve
    // eases out of the first and into the last.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        float span = m_Times[i + 1] - m_Times[i - 1];
        for (int c = 0; c < d; ++c)
            m_Slopes[i * d + c] = (m_Values[(i + 1) * d + c] - m_Values[(i - 1) * d + c]) / span;
    }
    // A loop whose first and last keys sit on the seam with the same value:
    // the key before the seam and the key after it are neighbours.
    if (wrapAround && n >= 3 && m_Times.front() <= 0.0f && std::fabs(m_Times.back() - length) < 1e-5f) {
        bool same = true;
        for (int c = 0; c < d; ++c) same = same && std::fabs(m_Values[c] - m_Values[(n - 1) * d + c]) < 1e-5f;
        if (same) {
            // Times 0, 1, 3, 4 with values 0, 2, 1, 0 give a span of 1 + 1 and a slope of (2 - 1)
            // / 2 = 0.5. Both end keys get it, so the motion crosses the seam without a kink.
            float span = (m_Times[1] - m_Times[0]) + (m_Times[n - 1] - m_Times[n - 2]);
            for (int c = 0; c < d; ++c) {
                float slope = (m_Values[1 * d + c] - m_Values[(n - 2) * d + c]) / span;
                m_Slopes[c] = slope;
                m_Slopes[(n - 1) * d + c] = slope;
            }
        }
    }
}

void AnimationCurve::Evaluate(float time, float* out) const {
    const int d = m_Dimension;
    const std::size_t n = m_Times.size();
    if (n == 0) {
        for (int c = 0; c < d; ++c) out[c] = 0.0f;
        return;
    }
    // Outside its keys the curve holds the nearest end value and does not extrapolate.
    if (n == 1 || time <= m_Times.front()) {
        for (int c = 0; c < d; ++c) out[c] = m_Values[c];
        return;
    }
    if (time >= m_Times.back()) {
        for (int c = 0; c < d; ++c) out[c] = m_Values[(n - 1) * d + c];
        return;
    }
    // The segment [i, i + 1] holding time.
    std::size_t i =
        static_cast<std::size_t>(std::upper_bound(m_Times.begin(), m_Times.end(), time) - m_Times.begin()) -
        1;
    // With keys at 0, 1 and 3, time 1 finds the key at 3 as the first later one and steps back to
    // i = 1, so s is 0. The early returns above make sure that key i + 1 exists.
    const float t0 = m_Times[i], t1 = m_Times[i + 1];
    const float h = t1 - t0;
    const float s = h > 0.0f ? (time - t0) / h : 1.0f;
    const float* p0 = &m_Values[i * d];
    const float* p1 = &m_Values[(i + 1) * d];
    // The key at the start of a segment decides how the whole segment runs.
    switch (m_Interpolation[i]) {
        case KeyInterpolation::Step:
            for (int c = 0; c < d; ++c) out[c] = p0[c];
            break;
        case KeyInterpolation::Linear:
            for (int c = 0; c < d; ++c) out[c] = p0[c] + (p1[c] - p0[c]) * s;
            break;
        case KeyInterpolation::Smooth: {
            // Cubic Hermite segment.
            const float s2 = s * s, s3 = s2 * s;
            // Slopes are per second, so they are multiplied by h to fit a segment measured from 0
            // to 1. Halfway, the four weights are 0.5, 0.125, 0.5 and -0.125.
            const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
            const float h10 = s3 - 2.0f * s2 + s;
            const float h01 = -2.0f * s3 + 3.0f * s2;
            const float h11 = s3 - s2;
            const float* m0 = &m_Slopes[i * d];
            const float* m1 = &m_Slopes[(i + 1) * d];
            for (int c = 0; c < d; ++c)
                out[c] = h00 * p0[c] + h10 * h * m0[c] + h01 * p1[c] + h11 * h * m1[c];
            break;
        }
    }
}
