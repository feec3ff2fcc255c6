/*
 * Builds a layered image in memory and saves it as a PNG, with the shape formulas the layers are
 * drawn from. Each painting call turns a shape into a coverage per pixel and blends its colour
 * over what is already there, so call order is stacking order. Pixels stay premultiplied between
 * layers and are divided back to straight alpha only on writing.
 */
#include "Picture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace uigen {

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(const Rgba& c, float a) { return {c.r, c.g, c.b, a}; }

// Keeps the smallest squared distance to an edge, so one root at the end is enough. Neighbouring
// points must differ, because each edge's squared length is a divisor.
float PolygonDistance(const std::vector<std::pair<float, float>>& v, float px, float py) {
    float d = 1e9f;
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
        float wx = px - v[i].first, wy = py - v[i].second;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Each edge crossed by a sideways ray from the point flips the sign, so either winding
        // works. The half-open height test counts a corner shared by a rising pair of edges once.
        bool c1 = py >= v[i].second, c2 = py<v[j].second, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Picture::Picture(int width, int height)
    : m_Width(width),
      m_Height(height),
      m_Pixel(2.0f / static_cast<float>(std::min(width, height))),
      m_Pixels(static_cast<std::size_t>(width) * height, {0, 0, 0, 0}) {}

// Does no bounds check; the painting loops keep x and y inside the picture.
void Picture::Blend(int x, int y, const Rgba& colour, float coverage) {
    float a = colour.a * coverage;
    if (a <= 0.0f) return;
    Rgba& p = m_Pixels[static_cast<std::size_t>(y) * m_Width + x];
    // "Over", in premultiplied form.
    p.r = colour.r * a + p.r * (1.0f - a);
    p.g = colour.g * a + p.g * (1.0f - a);
    p.b = colour.b * a + p.b * (1.0f - a);
    p.a = a + p.a * (1.0f - a);
}

void Picture::Paint(const Rgba& colour, const std::function<float(float, float)>& coverage) {
    const int n = 4;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x) {
            float sum = 0.0f;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    float u = (x + (sx + 0.5f) / n) * m_Pixel - HalfWidth();
                    // Rows are stored top down while v points up, hence the subtraction.
                    float v = HalfHeight() - (y + (sy + 0.5f) / n) * m_Pixel;
                    // Clamped per sample, so a negative coverage can't cancel its neighbours; 8
                    // full samples of 16 give 0.5.
                    sum += std::clamp(coverage(u, v), 0.0f, 1.0f);
                }
            Blend(x, y, colour, sum / (n * n));
        }
}

void Picture::PaintShape(const std::function<Rgba(float, float)>& colour,
                         const std::function<float(float, float)>& sdf, float soft) {
    float edge = std::max(soft, m_Pixel);
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x) {
            float u = (x + 0.5f) * m_Pixel - HalfWidth();
            float v = HalfHeight() - (y + 0.5f) * m_Pixel;
            float d = sdf(u, v);
            // A hard edge is one pixel wide: d = 0 gives 0.5, and half a pixel outside gives 0.
            float coverage =
                soft > 0.0f ? 1.0f - Smooth(-edge, edge, d) : std::clamp(0.5f - d / edge, 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(x, y, colour(u, v), coverage);
        }
}

bool Picture::Write(const std::string& path) const {
    std::vector<unsigned char> out(m_Pixels.size() * 4);
    for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
        const Rgba& p = m_Pixels[i];
        // The threshold avoids dividing by a tiny alpha. A stored red of 0.3 at alpha 0.5 becomes
        // 0.6, written as 153.
        Rgba c =
            p.a > 1e-4f ? Rgba{p.r / p.a, p.g / p.a, p.b / p.a, p.a} : Rgba{kInk.r, kInk.g, kInk.b, 0.0f};
        const float ch[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] = static_cast<unsigned char>(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255.0f));
    }
    return stbi_write_png(path.c_str(), m_Width, m_Height, 4, out.data(), m_Width * 4) != 0;
}

// Returns coverage, not distance: 0.5 exactly on the radius. A soft of 0 would divide by zero.
float Disc(float x, float y, float cx, float cy, float r, float soft) {
    float d = std::hypot(x - cx, y - cy) - r;
    return 1.0f - Smooth(-soft, soft, d);
}

namespace sdf {
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Measures to a box shrunk by r, then grows it back, which rounds the corners; r must not exceed
// either half size.
float Box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    // Clamping to the ends gives the stroke round caps; a and b must differ.
    float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(px - ex * t, py - ey * t) - r;
}
}  // namespace sdf

}  // namespace uigen
