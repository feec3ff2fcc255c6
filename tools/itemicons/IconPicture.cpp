/*
 * Rebuilds an item's colour and alpha from two renders of it, rings its shape with an outline, and
 * tiles finished icons onto one sheet. Separate fills both halves of an Icon: the picture, and a
 * shape mask in which see-through parts count whole. Outline reads that mask to place its ring and
 * changes only the picture, so it has to run after Separate. Stored colours are not multiplied by
 * alpha, so the blending code multiplies first, and Separate and Outline divide again before
 * storing.
 */
#include "IconPicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace itemicons {
namespace {
// Widening y before the multiplication keeps the index of a large picture from overflowing int.
// Bounds are left to the caller.
float At(const ImageData& p, int x, int y, int c) {
    return p.pixels[(static_cast<size_t>(y) * p.width + x) * 4 + c] / 255.0f;
}
// The clamp comes before the conversion, so a sum slightly above 1 becomes 255 instead of wrapping
// round to a dark value.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Half-covering red reads (0.5, 0, 0) over black and (1, 0.5, 0.5) over white. The difference is
// 0.5 in each channel, so cover is 0.5 and the colour 0.5 / 0.5 = 1, full red again. Both renders
// need the same size and `factor` must be at least 1; rows and columns beyond a whole multiple of
// it are dropped.
Icon Separate(const ImageData& overBlack, const ImageData& overWhite, int factor) {
    Icon icon;
    ImageData& out = icon.picture;
    out.width = overBlack.width / factor;
    out.height = overBlack.height / factor;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    icon.shape.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
    const float samples = static_cast<float>(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Over black a pixel shows its colour times its cover; the
            // difference to white is what shows through.
            float premultiplied[3] = {0, 0, 0}, cover = 0.0f, inside = 0.0f;
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const int px = x * factor + sx, py = y * factor + sy;
                    float through = 0.0f;
                    for (int c = 0; c < 3; ++c) {
                        const float b = At(overBlack, px, py, c);
                        through += At(overWhite, px, py, c) - b;
                        premultiplied[c] += b;
                    }
                    // The three channels are averaged into a single cover, and the clamp absorbs
                    // samples where rounding makes the white render the darker one.
                    const float c = 1.0f - std::clamp(through / 3.0f, 0.0f, 1.0f);
                    cover += c;
                    // A drawn sample is inside however much it lets through.
                    inside += c > 0.02f ? 1.0f : 0.0f;
                }
            icon.shape[static_cast<size_t>(y) * out.width + x] = inside / samples;
            uint8_t* o = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            // Dividing by the summed cover rather than the sample count weighs each colour by its
            // cover, so empty samples don't darken the edges. The threshold avoids dividing by
            // zero in empty blocks.
            for (int c = 0; c < 3; ++c) o[c] = cover > 1e-4f ? Byte(premultiplied[c] / cover) : 0;
            o[3] = Byte(cover / samples);
        }
    return icon;
}

// With width 5.33, r is 7: the ring is full up to a distance of 4.83 and gone at 5.83, so the
// search square holds all of it. Neighbours are read from the mask and never from the picture,
// which is why the picture can be rewritten in place.
void Outline(Icon& icon, float width, const Color& colour) {
    ImageData& picture = icon.picture;
    const int w = picture.width, h = picture.height, r = static_cast<int>(std::ceil(width)) + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // How far the outline reaches here: the most of the shape
            // nearby, fading over the last pixel of its width.
            float reach = 0.0f;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const float fade =
                        std::clamp(width + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    reach = std::max(reach, icon.shape[static_cast<size_t>(sy) * w + sx] * fade);
                }
            // Only outside the shape: at its edge the two add up to a whole
            // pixel, inside it the item alone shows.
            const float ring = reach * (1.0f - icon.shape[static_cast<size_t>(y) * w + x]) * colour.w;
            uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // An opaque edge pixel half inside the shape has a = 0.5 and gets a ring of 0.5, which
            // makes it fully opaque with both colours mixed equally.
            const float a = p[3] / 255.0f, outA = std::min(1.0f, a + ring);
            for (int c = 0; c < 3; ++c) {
                const float premultiplied = p[c] / 255.0f * a + colour[c] * ring;
                p[c] = outA > 1e-4f ? Byte(premultiplied / outA) : 0;
            }
            p[3] = Byte(outA);
        }
}

ImageData Sheet(const std::vector<ImageData>& icons, int columns, const Color& background) {
    ImageData out;
    if (icons.empty()) return out;
    // Rows round up: 8 icons in 7 columns give (8 + 6) / 7 = 2. The first icon's width sets the
    // square cell, so larger icons are cropped and smaller ones leave background showing.
    // `columns` must be positive.
    const int cell = icons.front().width, rows = (static_cast<int>(icons.size()) + columns - 1) / columns;
    out.width = cell * columns;
    out.height = cell * rows;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (size_t i = 0; i < out.pixels.size(); i += 4)
        for (int c = 0; c < 4; ++c) out.pixels[i + c] = Byte(background[c]);
    for (size_t n = 0; n < icons.size(); ++n) {
        const ImageData& icon = icons[n];
        const int ox = static_cast<int>(n) % columns * cell, oy = static_cast<int>(n) / columns * cell;
        for (int y = 0; y < std::min(icon.height, cell); ++y)
            for (int x = 0; x < std::min(icon.width, cell); ++x) {
                uint8_t* o = &out.pixels[((static_cast<size_t>(oy) + y) * out.width + ox + x) * 4];
                const float a = At(icon, x, y, 3);
                // Only colour is blended; the alpha byte stays the background's.
                for (int c = 0; c < 3; ++c) o[c] = Byte(At(icon, x, y, c) * a + o[c] / 255.0f * (1.0f - a));
            }
    }
    return out;
}
}  // namespace itemicons
