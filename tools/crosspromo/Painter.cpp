/*
 * Paints shapes into a float image and turns it into bytes or a PNG. The shape methods hand a
 * distance function to Shape, which calls it at every pixel and blends the colour over what is
 * there, so the order of calls decides what lies on top. Pixels stay floats between calls and are
 * rounded only on the way out, in Pixels, which EncodePng uses.
 */
#include "Painter.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

Painter::Painter(int width, int height)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<std::size_t>(width) * height, {0, 0, 0, 0}) {}

void Painter::Fill(const Rgba& c) { std::fill(m_Pixels.begin(), m_Pixels.end(), c); }

void Painter::VerticalGradient(const Rgba& top, const Rgba& bottom) {
    for (int y = 0; y < m_Height; ++y) {
        // A one-row picture takes the top colour, where height - 1 would divide by zero.
        float t = m_Height > 1 ? static_cast<float>(y) / (m_Height - 1) : 0.0f;
        Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
               1.0f};
        std::fill(m_Pixels.begin() + static_cast<long>(y) * m_Width,
                  m_Pixels.begin() + static_cast<long>(y + 1) * m_Width, c);
    }
}

void Painter::Shape(const Rgba& c, const std::function<float(float, float)>& distance, float soft) {
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x) {
            float d = distance(x + 0.5f, y + 0.5f);
            // With soft 1, a distance of -0.5 gives full cover, 0 gives half and 0.5 gives none,
            // so the edge is centred on the outline.
            float cover = std::clamp(0.5f - d / soft, 0.0f, 1.0f) * c.a;
            if (cover <= 0.0f) continue;
            Rgba& p = m_Pixels[static_cast<std::size_t>(y) * m_Width + x];
            p.r += (c.r - p.r) * cover;
            p.g += (c.g - p.g) * cover;
            p.b += (c.b - p.b) * cover;
            p.a += (1.0f - p.a) * cover;
        }
}

float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled circle distance: good enough for soft edges of round shapes.
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::sqrt(nx * nx + ny * ny);
    // k - 1 is scaled by the shorter radius, so with radii 40 and 10 a point 4 pixels past the
    // long end gives 1, and the soft edge is wider there.
    return (k - 1.0f) * std::min(rx, ry);
}

void Painter::Circle(const Rgba& c, float cx, float cy, float r) { Ellipse(c, cx, cy, r, r); }

void Painter::Ellipse(const Rgba& c, float cx, float cy, float rx, float ry) {
    Shape(c, [=](float x, float y) { return EllipseDistance(x, y, cx, cy, rx, ry); });
}

void Painter::RoundRect(const Rgba& c, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // The half size of the box left after the radius is taken off: 8 to 504 with radius 110 gives
    // 248 - 110 = 138.
    float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    Shape(c, [=](float x, float y) {
        float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The root measures outwards from that box, round the corners; the min term is the
        // negative part inside it.
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

std::vector<std::uint8_t> Painter::Pixels() const {
    std::vector<std::uint8_t> out(m_Pixels.size() * 4);
    for (std::size_t i = 0; i < m_Pixels.size(); ++i) {
        const Rgba& p = m_Pixels[i];
        out[i * 4 + 0] = static_cast<std::uint8_t>(std::clamp(p.r, 0.0f, 1.0f) * 255.0f + 0.5f);
        out[i * 4 + 1] = static_cast<std::uint8_t>(std::clamp(p.g, 0.0f, 1.0f) * 255.0f + 0.5f);
        out[i * 4 + 2] = static_cast<std::uint8_t>(std::clamp(p.b, 0.0f, 1.0f) * 255.0f + 0.5f);
        out[i * 4 + 3] = static_cast<std::uint8_t>(std::clamp(p.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return out;
}

std::vector<std::uint8_t> Painter::EncodePng() const {
    std::vector<std::uint8_t> pixels = Pixels(), png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            auto* bytes = static_cast<std::uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, m_Width, m_Height, 4, pixels.data(), m_Width * 4);
    return png;
}
