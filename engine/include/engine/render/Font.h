#pragma once
// A TrueType font baked into an atlas with stb_truetype, laid out into
// canvas quads.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/UiDrawList.h"

class Font {
public:
    static constexpr uint32_t kFirst = 32, kLast = 255;  // Latin-1; others show as '?'
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    ~Font();
    // The font at `path` (absolute, or relative to the content folder),
    // baked once and kept. One that cannot be read is logged once and
    // DejaVu Sans is given in its place; null only if that fails too.
    static Font* Get(const std::string& path = kDefaultPath);
    static void ClearCache();

    const std::string& TextureKey() const { return m_Key; }
    // Width of the widest line in pixels at `pixelSize`.
    float MeasureWidth(const std::string& utf8, float pixelSize) const;
    float LineHeight(float pixelSize) const;
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;  // below the baseline, negative
    // Splits into lines on '\n'.
    static std::vector<std::string> SplitLines(const std::string& utf8);
    // Draws one line with its baseline starting at `origin` (pixels, y up).
    void AddLine(UiDrawList& list, const std::string& utf8, Vec2 origin, float pixelSize,
                 const Color& color) const;

private:
    Font() = default;
    bool Bake(const std::string& path);
    struct Glyph {
        Vec2 uvMin, uvMax;    // in the atlas, v upwards
        Vec2 offMin, offMax;  // quad corners from the pen at the bake size, y down
        float advance = 0.0f;
    };
    const Glyph& GlyphFor(uint32_t codepoint) const;

    std::string m_Key;
    std::vector<unsigned char> m_Ttf;
    std::vector<Glyph> m_Glyphs;  // codepoints kFirst.. in order
    int m_AtlasSize = 1024;
    float m_BakeSize = 48.0f;
    float m_Ascent = 0.0f, m_Descent = 0.0f, m_LineGap = 0.0f;  // at the bake size
};
