#pragma once
// A small painter for the promotion's pictures and frames: shapes given by
// signed distances (negative inside), blended back to front with a pixel of
// soft edge, in linear floats; y runs down, in pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
    float r, g, b, a;
};

class Painter {
public:
    Painter(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    void Fill(const Rgba& c);
    // Top to bottom.
    void VerticalGradient(const Rgba& top, const Rgba& bottom);
    // Paints where distance(x, y) < 0, with a soft edge of `soft` pixels.
    void Shape(const Rgba& c, const std::function<float(float, float)>& distance, float soft = 1.0f);
    void Circle(const Rgba& c, float cx, float cy, float r);
    void Ellipse(const Rgba& c, float cx, float cy, float rx, float ry);
    void RoundRect(const Rgba& c, float x0, float y0, float x1, float y1, float radius);

    // RGBA8, rows top to bottom.
    std::vector<std::uint8_t> Pixels() const;
    std::vector<std::uint8_t> EncodePng() const;

private:
    int m_Width, m_Height;
    std::vector<Rgba> m_Pixels;
};

float EllipseDistance(float x, float y, float cx, float cy, float rx, float ry);
