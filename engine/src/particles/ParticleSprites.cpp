#include "particles/ParticleSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureStore.h"

namespace particles {
namespace {
ImageData WhiteImage(int size) {
    ImageData img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<std::size_t>(size) * size * 4, 255);
    return img;
}

void SetAlpha(ImageData& img, int x, int y, float a) {
    img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] =
        static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}
}  // namespace

ImageData SoftSprite(int size) {
    ImageData img = WhiteImage(size);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Solid to 40% of the radius, then a smooth fall to nothing: a
            // dot that reads from afar and still melts into what is behind.
            float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            float u = std::clamp((1.0f - r) / 0.6f, 0.0f, 1.0f);
            SetAlpha(img, x, y, u * u * (3.0f - 2.0f * u));
        }
    return img;
}

ImageData StarSprite(int size) {
    ImageData img = WhiteImage(size);
    // Ten corners, outer and inner in turn, the first point straight up.
    const float half = size * 0.5f;
    const float outer = 0.80f, inner = 0.42f, rounding = 0.08f;
    Vec2 corners[10];
    for (int i = 0; i < 10; ++i) {
        float a = 3.14159265f * 0.5f + i * 3.14159265f / 5.0f;
        float r = (i % 2 == 0) ? outer : inner;
        corners[i] = Vec2(std::cos(a), std::sin(a)) * r;
    }
    const float pixel = 1.0f / half;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pictures run top to bottom; the star's y runs up.
            Vec2 p((x + 0.5f - half) / half, (half - y - 0.5f) / half);
            float d = 1e9f;
            bool inside = false;
            for (int i = 0, j = 9; i < 10; j = i++) {
                d = std::min(d, SegmentDistance(p, corners[j], corners[i]));
                const Vec2 &a = corners[i], &b = corners[j];
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            float signedDistance = (inside ? -d : d) - rounding;
            float fill = std::clamp(0.5f - signedDistance / (1.5f * pixel), 0.0f, 1.0f);
            // A faint glow round the edge keeps the star soft on any ground.
            float glow = signedDistance > 0.0f ? 0.35f * std::exp(-signedDistance / 0.06f) : 0.0f;
            SetAlpha(img, x, y, std::max(fill, glow));
        }
    return img;
}

void RegisterSprites() {
    // Made once per process: the store is process-wide and the pictures never change.
    static const ImageData soft = SoftSprite(64);
    static const ImageData star = StarSprite(128);
    TextureStore::Register(ParticleSystem::kSoftSprite, soft);
    TextureStore::Register(ParticleSystem::kStarSprite, star);
}
}  // namespace particles
