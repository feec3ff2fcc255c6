#pragma once
// Picture work for the item icons: the item drawn once over black and once
// over white gives each pixel's cover (alpha) exactly, see-through lenses
// included; the big drawing is shrunk with its cover weighed in, and a dark
// outline goes round the whole item so it reads on any button.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ImageData.h"

namespace itemicons {
struct Icon {
    ImageData picture;
    // How much of each pixel the item's shape covers, see-through parts
    // counted whole: a lens is inside the shape even though it shows through.
    std::vector<float> shape;
};

// `overBlack` and `overWhite` are the same drawing on the two backgrounds,
// `factor` times the icon's size on each side.
Icon Separate(const ImageData& overBlack, const ImageData& overWhite, int factor);
// Puts a soft outline `width` pixels wide round the icon's shape; what is
// inside the shape (a see-through lens) keeps showing through.
void Outline(Icon& icon, float width, const Color& colour);
// Icons laid out in rows over a background, for looking at them together.
ImageData Sheet(const std::vector<ImageData>& icons, int columns, const Color& background);
}  // namespace itemicons
