#pragma once
// A label drawn with a TrueType font (the game's rounded font unless told;
// DejaVu Sans if that cannot be read), aligned in its rect. Lines break at
// '\n' and, when wrapping, between words (a word wider than the rect between
// its letters), so nothing runs past the sides. An outline and a drop shadow
// keep it readable over any picture.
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
    static constexpr const char* kGameFont = "fonts/Comfortaa-Bold.ttf";

    Text() { raycastTarget = false; }  // labels let touches through to what is under them
    std::string text;
    float fontSize = 40.0f;  // reference units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string font = kGameFont;  // content path, or an absolute one
    bool wrap = false;
    float lineSpacing = 1.0f;  // times the font's line height
    // Outline: `outlineWidth` reference units around every letter.
    bool outline = false;
    Color outlineColor{0.09f, 0.11f, 0.26f, 1.0f};
    float outlineWidth = 3.0f;
    // Shadow: a copy behind, moved by `shadowOffset` (x right, y up).
    bool shadow = false;
    Color shadowColor{0.09f, 0.11f, 0.26f, 0.5f};
    Vec2 shadowOffset{3.0f, -4.0f};

    void Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) const override;

    // The lines as last laid out (after wrapping), for tests and tools.
    const std::vector<std::string>& LaidOutLines() const { return m_Lines; }

private:
    // The lines and their widths, kept until the text, the font, the pixel
    // size or (when wrapping) the width changes, so a steady label costs no
    // allocation.
    void LayOut(const Font& f, float pixelSize, float width) const;
    void AddLines(UiDrawList& list, const Font& f, const UiRect& rect, float px, Vec2 offset,
                  const Color& c) const;
    mutable std::string m_LaidText;
    mutable std::string m_LaidFontPath;
    mutable const Font* m_LaidFont = nullptr;
    mutable float m_LaidPixelSize = 0.0f;
    mutable float m_LaidWidth = -1.0f;  // the wrapping width; -1 when not wrapping
    mutable std::vector<std::string> m_Lines;
    mutable std::vector<float> m_LineWidths;
};
