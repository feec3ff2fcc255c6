/*
 * Collects a canvas frame as one vertex array plus a list of commands, each covering a run of
 * vertices that share a texture. Quads and radial fills are broken into triangles that pass
 * through AddTriangle, which cuts them when a clip rect is set. Commands stay in the order of the
 * calls, so later geometry draws over earlier. Clear starts the next frame and also drops the clip
 * rect, which must then be set again.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

void UiDrawList::Clear() {
    m_Vertices.clear();
    // The texture keys' buffers are kept for the next frame's commands, so a
    // steady canvas frame allocates nothing.
    for (UiCommand& c : m_Commands) m_SpareKeys.push_back(std::move(c.texture));
    m_Commands.clear();
    m_Clipping = false;
}

void UiDrawList::SetClipRect(Vec2 min, Vec2 max) {
    m_Clipping = true;
    m_ClipMin = min;
    // A max below min collapses to an empty rect instead of an inverted one.
    m_ClipMax = glm::max(min, max);
}

// Must be called before the vertices are added, because a new command records the current vertex
// count as its start. The reference holds only until another command is pushed.
UiCommand& UiDrawList::CommandFor(const std::string& texture) {
    // Consecutive geometry with one texture shares a draw; order is kept.
    if (m_Commands.empty() || m_Commands.back().texture != texture) {
        std::string key;
        if (!m_SpareKeys.empty()) {
            key = std::move(m_SpareKeys.back());
            m_SpareKeys.pop_back();
        }
        // Assigning into a recycled string reuses its buffer when the key fits.
        key.assign(texture);
        m_Commands.push_back(UiCommand{std::move(key), static_cast<uint32_t>(m_Vertices.size()), 0});
    }
    return m_Commands.back();
}

void UiDrawList::AddTriangle(const std::string& texture, const UiVertex& a, const UiVertex& b,
                             const UiVertex& c) {
    if (m_Clipping) {
        AddClippedTriangle(texture, a, b, c);
        return;
    }
    UiCommand& cmd = CommandFor(texture);
    m_Vertices.insert(m_Vertices.end(), {a, b, c});
    cmd.count += 3;
}

void UiDrawList::AddQuad(const std::string& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                         const Color& color) {
    if (max.x <= min.x || max.y <= min.y || color.w <= 0.0f) return;
    if (m_Clipping) {
        // An upright quad stays a quad: cut its corners and its uvs alike.
        Vec2 lo = glm::max(min, m_ClipMin), hi = glm::min(max, m_ClipMax);
        if (hi.x <= lo.x || hi.y <= lo.y) return;
        Vec2 span = max - min, uvSpan = uvMax - uvMin;
        // For a quad from x = 0 to 100 with u from 0 to 1, a clip edge at x = 25 moves the left u
        // to 0.25. The early return above rules out a zero span.
        Vec2 uvLo = uvMin + uvSpan * (lo - min) / span, uvHi = uvMin + uvSpan * (hi - min) / span;
        min = lo;
        max = hi;
        uvMin = uvLo;
        uvMax = uvHi;
    }
    UiVertex v00{min, uvMin, color}, v10{{max.x, min.y}, {uvMax.x, uvMin.y}, color};
    UiVertex v11{max, uvMax, color}, v01{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    // When clipping, the cut corners lie within the rect, so both triangles take the uncut path of
    // AddClippedTriangle.
    AddTriangle(texture, v00, v10, v11);
    AddTriangle(texture, v00, v11, v01);
}

void UiDrawList::AddClippedTriangle(const std::string& texture, const UiVertex& a, const UiVertex& b,
                                    const UiVertex& c) {
    auto inside = [&](const UiVertex& v) {
        // The bounds are inclusive so that geometry ending exactly on the clip edge needs no
        // cutting.
        return v.position.x >= m_ClipMin.x && v.position.x <= m_ClipMax.x && v.position.y >= m_ClipMin.y &&
               v.position.y <= m_ClipMax.y;
    };
    UiCommand* cmd = nullptr;
    auto emit = [&](const UiVertex& p, const UiVertex& q, const UiVertex& r) {
        // The command is fetched only once there is something to emit, so a triangle that is
        // clipped away leaves no empty command and does not split a run.
        if (!cmd) cmd = &CommandFor(texture);
        m_Vertices.insert(m_Vertices.end(), {p, q, r});
        cmd->count += 3;
    };
    if (inside(a) && inside(b) && inside(c)) {
        emit(a, b, c);
        return;
    }
    // Cut the triangle by each edge of the clip rect in turn; a triangle cut
    // by four lines has at most seven corners.
    std::array<UiVertex, 8> poly{a, b, c}, next{};
    std::size_t n = 3;
    auto lerp = [](const UiVertex& p, const UiVertex& q, float t) {
        return UiVertex{p.position + (q.position - p.position) * t, p.uv + (q.uv - p.uv) * t,
                        p.color + (q.color - p.color) * t};
    };
    // The edges go min x, max x, min y, max y. Each pass reads the polygon left by the one before,
    // and the loop ends early once no corner is left.
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        int axis = edge / 2;
        bool keepAbove = edge % 2 == 0;
        float bound = keepAbove ? m_ClipMin[axis] : m_ClipMax[axis];
        // Zero or positive on the side that is kept.
        auto distance = [&](const UiVertex& v) {
            return keepAbove ? v.position[axis] - bound : bound - v.position[axis];
        };
        std::size_t m = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const UiVertex& p = poly[i];
            const UiVertex& q = poly[(i + 1) % n];
            float dp = distance(p), dq = distance(q);
            if (dp >= 0.0f) next[m++] = p;
            // The signs differ here, so dp - dq cannot be zero. With dp = 3 and dq = -1 the new
            // corner lies at t = 0.75, with uv and colour blended by the same share.
            if ((dp >= 0.0f) != (dq >= 0.0f)) next[m++] = lerp(p, q, dp / (dp - dq));
        }
        poly = next;
        n = m;
    }
    // A convex polygon splits into a fan around its first corner: five corners give three
    // triangles, and fewer than three give none.
    for (std::size_t i = 2; i < n; ++i) emit(poly[0], poly[i - 1], poly[i]);
}

// Fills a share of the rect as a pie of triangles around the centre, starting at the top. An
// amount of 0.25 clockwise covers the upper right quarter.
void UiDrawList::AddRadial(const std::string& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                           const Color& color, float amount, bool clockwise) {
    amount = math::Clamp01(amount);
    if (amount <= 0.0f || max.x <= min.x || max.y <= min.y || color.w <= 0.0f) return;
    Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    auto vertexAt = [&](Vec2 local) {  // local in [-1, 1]^2
        Vec2 t = local * 0.5f + 0.5f;
        return UiVertex{centre + local * half, uvMin + (uvMax - uvMin) * t, color};
    };
    // Walk the rect's outline by angle: the ray from the centre meets the
    // square [-1,1]^2, so corners are reached exactly.
    auto edgePoint = [](float angle) {
        // Sine goes to x and cosine to y, so angle 0 points up and positive angles turn toward +x.
        // Dividing by the larger component pushes the point out to the square's edge.
        Vec2 d(std::sin(angle), std::cos(angle));
        float m = std::max(std::fabs(d.x), std::fabs(d.y));
        return d / m;
    };
    const float kTurn = 6.28318530718f;
    float sweep = kTurn * amount;
    // Sample evenly and on every corner passed, so the outline stays straight
    // (at most 33 samples and 4 corners: no heap needed).
    std::array<float, 33 + 4> angles;
    std::size_t n = 0;
    // A quarter fill takes 8 steps; very small fills still take 4.
    int steps = std::max(4, static_cast<int>(std::ceil(amount * 32.0f)));
    for (int i = 0; i <= steps; ++i) angles[n++] = sweep * static_cast<float>(i) / steps;
    for (int k = 0; k < 4; ++k) {
        // Corners lie at 45, 135, 225 and 315 degrees from the top.
        float corner = kTurn * (0.125f + 0.25f * k);
        if (corner < sweep) angles[n++] = corner;
    }
    // Corners were appended after the even samples, and the loop below needs neighbours in angular
    // order.
    std::sort(angles.begin(), angles.begin() + static_cast<long>(n));
    float sign = clockwise ? 1.0f : -1.0f;
    UiVertex c = vertexAt(Vec2(0.0f));
    for (size_t i = 1; i < n; ++i) {
        // An even sample can fall on a corner, as the fourth of 32 does at 45 degrees in a full
        // turn; the pair would give a triangle without area.
        if (angles[i] - angles[i - 1] < 1e-6f) continue;
        AddTriangle(texture, c, vertexAt(edgePoint(sign * angles[i - 1])),
                    vertexAt(edgePoint(sign * angles[i])));
    }
}
