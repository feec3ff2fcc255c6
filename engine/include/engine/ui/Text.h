#pragma once
// A label drawn with a TrueType font (DejaVu Sans unless told), aligned in
// its rect. Lines break at '\n' only.
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let touches through to what is under them
    std::string text;
    float fontSize = 40.0f;  // reference units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string font = Font::kDefaultPath;

    void Draw(UiDrawList& list, const UiRect& rect, float scale) const override;
};
