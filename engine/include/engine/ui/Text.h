#pragma once
// A label drawn with a TrueType font (DejaVu Sans unless told), aligned in
// its rect. Lines break at '\n' only.
#include <string>
#include <vector>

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

private:
    // The lines and their widths, kept until the text, the font or the
    // pixel size changes, so a steady label costs no allocation.
    void LayOut(const Font& f, float pixelSize) const;
    mutable std::string m_LaidText;
    mutable std::string m_LaidFontPath;
    mutable const Font* m_LaidFont = nullptr;
    mutable float m_LaidPixelSize = 0.0f;
    mutable std::vector<std::string> m_Lines;
    mutable std::vector<float> m_LineWidths;
};
