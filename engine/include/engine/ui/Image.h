#pragma once
// A coloured rectangle, optionally showing a picture (sprite) and optionally
// filled only in part: horizontally, vertically or as a clock sweep.
#include <string>

#include "engine/ui/Graphic.h"

enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

class Image : public Graphic {
public:
    std::string sprite;  // path under the content folder; empty for plain colour
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from
    // the bottom, 1 from the top. Radial360: the sweep starts at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;

    void Draw(UiDrawList& list, const UiRect& rect, float scale) const override;
};
