#pragma once
// A picture painted in layers, back to front, and the shapes the pictures
// are made of. Coordinates have their origin at the picture's centre, y up,
// and run from -1 to 1 across its smaller side.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace uigen {

struct Rgba {
    float r, g, b, a;
};

// The game's ink: a deep navy for outlines and shadows, near-white faces.
inline constexpr Rgba kInk{0.09f, 0.11f, 0.26f, 1.0f};
inline constexpr Rgba kFace{1.0f, 1.0f, 1.0f, 1.0f};

float Smooth(float edge0, float edge1, float x);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba WithAlpha(const Rgba& c, float a);

// Signed distance to a polygon (negative inside), in the picture's units.
float PolygonDistance(const std::vector<std::pair<float, float>>& v, float px, float py);

class Picture {
public:
    Picture(int width, int height);
    explicit Picture(int size) : Picture(size, size) {}

    // Paints colour where coverage(x, y) says, 4 x 4 samples a pixel.
    void Paint(const Rgba& colour, const std::function<float(float, float)>& coverage);
    // Paints a shape given by its signed distance (negative inside, picture
    // units), with an edge `soft` units wide (a pixel when 0), in a colour
    // that may vary over the picture. One sample a pixel: the distance gives
    // the edge's coverage.
    void PaintShape(const std::function<Rgba(float, float)>& colour,
                    const std::function<float(float, float)>& sdf, float soft = 0.0f);
    void PaintShape(const Rgba& colour, const std::function<float(float, float)>& sdf, float soft = 0.0f) {
        PaintShape([colour](float, float) { return colour; }, sdf, soft);
    }

    // Straight alpha; fully clear pixels take the ink's colour so filtering
    // never darkens or lightens an edge with stray black.
    bool Write(const std::string& path) const;

    // A pixel's width in picture units, for edges one pixel soft.
    float Pixel() const { return m_Pixel; }
    // The picture's half width and half height in its units.
    float HalfWidth() const { return m_Width * m_Pixel * 0.5f; }
    float HalfHeight() const { return m_Height * m_Pixel * 0.5f; }

private:
    void Blend(int x, int y, const Rgba& colour, float coverage);
    int m_Width, m_Height;
    float m_Pixel;
    std::vector<Rgba> m_Pixels;  // premultiplied
};

float Disc(float x, float y, float cx, float cy, float r, float soft);

// Signed distances of shapes (negative inside).
namespace sdf {
float Circle(float x, float y, float cx, float cy, float r);
// A box centred at (cx, cy) with half sizes (hx, hy) and corners rounded by r.
float Box(float x, float y, float cx, float cy, float hx, float hy, float r);
// A stroke of radius r along the segment from a to b.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r);
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
}  // namespace sdf

}  // namespace uigen
