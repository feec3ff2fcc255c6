#pragma once
// A coloured rectangle, optionally showing a picture (sprite). Simple
// pictures are stretched over the rect (or fitted into it, keeping their
// shape); sliced ones keep their borders (the rounded corners of a panel)
// at a fixed size and stretch only the middle; filled ones are drawn only
// in part: horizontally, vertically or as a clock sweep.
#include <string>

#include "engine/ui/Graphic.h"

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };
enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };

class Image : public Graphic {
public:
    std::string sprite;  // path under the content folder; empty for plain colour
    // Simple unless told; a fill method other than None makes it Filled
    // (scenes written before the type existed say only the fill method).
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from
    // the bottom, 1 from the top. Radial360: the sweep starts at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Sliced: the picture's borders in its pixels (left, bottom, right,
    // top), shown at `pixelsPerUnit` picture pixels a reference unit. When
    // the rect is too small for them, they shrink together.
    Vec4 border{0.0f};
    float pixelsPerUnit = 1.0f;
    bool fillCenter = true;
    // Simple: fit the picture into the rect, centred, keeping its shape.
    bool preserveAspect = false;
    // Shown instead of `sprite` while not empty (a button's pressed look).
    std::string overrideSprite;

    const std::string& ShownSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }
    ImageType EffectiveType() const {
        return imageType == ImageType::Simple && fillMethod != FillMethod::None ? ImageType::Filled
                                                                                : imageType;
    }
    void Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) const override;

private:
    void DrawSliced(UiDrawList& list, const UiRect& rect, float scale, const Color& c) const;
    void DrawFilled(UiDrawList& list, const UiRect& rect, const Color& c) const;
};
