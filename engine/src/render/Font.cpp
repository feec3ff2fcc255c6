/*
 * Bakes a range of characters from a TrueType file into one atlas texture and lays out text as
 * quads that sample it. Get caches one Font per requested path and runs Bake on the first request,
 * which fills the glyph table and metrics and registers the atlas with TextureStore. Measuring and
 * drawing then walk UTF-8 text through the same glyph lookup, scaling from the bake size to the
 * requested size.
 */
#include "engine/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/TextureStore.h"

namespace {
// A null entry marks a path whose bake failed, so the file is not tried again on later requests.
std::map<std::string, std::unique_ptr<Font>>& Cache() {
    static std::map<std::string, std::unique_ptr<Font>> cache;
    return cache;
}

// Next code point of UTF-8 text; malformed bytes read as '?'.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The leading one bits tell how many bytes follow: 0xC3 gives 1, 0xE2 gives 2. A stray
    // continuation byte such as 0x80 gives -1.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    // Keeps the payload bits of the first byte. For 0xC3 0xA9 that is 3, and the loop makes it (3
    // << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call reads it as the
        // start of a character.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}
}  // namespace

Font::~Font() = default;

Font* Font::Get(const std::string& path) {
    auto& cache = Cache();
    auto it = cache.find(path);
    // A remembered failure falls back to the default font. The default path returns its own entry
    // even when null, which keeps this from recursing forever.
    if (it != cache.end()) return it->second || path == kDefaultPath ? it->second.get() : Get(kDefaultPath);
    // The game's own fonts are named by their place in the content folder.
    std::string file = !path.empty() && path[0] != '/' ? Assets::Path(path) : path;
    std::unique_ptr<Font> font(new Font());
    if (!font->Bake(file)) {
        cache.emplace(path, nullptr);  // logged once
        // Any text is better than none: a missing font draws in DejaVu.
        return path == kDefaultPath ? nullptr : Get(kDefaultPath);
    }
    return cache.emplace(path, std::move(font)).first->second.get();
}

void Font::ClearCache() { Cache().clear(); }

bool Font::Bake(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the buffer empty, which the next check turns into a
    // failure.
    m_Ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (m_Ttf.empty() || !stbtt_InitFont(&info, m_Ttf.data(), stbtt_GetFontOffsetForIndex(m_Ttf.data(), 0))) {
        Log::Error("Font could not be read: " + path);
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Converts font units to pixels so that ascent minus descent spans m_BakeSize.
    float scale = stbtt_ScaleForPixelHeight(&info, m_BakeSize);
    m_Ascent = ascent * scale;
    m_Descent = descent * scale;
    m_LineGap = gap * scale;

    std::vector<unsigned char> alpha(static_cast<size_t>(m_AtlasSize) * m_AtlasSize);
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    stbtt_pack_context pack;
    bool ok = stbtt_PackBegin(&pack, alpha.data(), m_AtlasSize, m_AtlasSize, 0, 2, nullptr) != 0;
    if (ok) {
        // Has to precede the packing call. Rasterising at twice the resolution both ways keeps
        // glyphs smooth at fractional positions.
        stbtt_PackSetOversampling(&pack, 2, 2);
        ok = stbtt_PackFontRange(&pack, m_Ttf.data(), 0, m_BakeSize, kFirst, static_cast<int>(packed.size()),
                                 packed.data()) != 0;
        stbtt_PackEnd(&pack);
    }
    if (!ok) {
        Log::Error("Font atlas too small for " + path);
        return false;
    }
    m_Glyphs.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        // The pen restarts at zero for each glyph, so the quad holds offsets from the glyph's own
        // origin, ready for AddLine to scale and place.
        float x = 0.0f, y = 0.0f;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), m_AtlasSize, m_AtlasSize, static_cast<int>(i), &x, &y, &q, 0);
        // Backends upload pictures bottom row first, so v counts upwards.
        m_Glyphs[i] =
            Glyph{{q.s0, 1.0f - q.t1}, {q.s1, 1.0f - q.t0}, {q.x0, q.y0}, {q.x1, q.y1}, packed[i].xadvance};
    }
    // White with coverage as alpha, so text takes its colour from the vertices.
    ImageData atlas;
    atlas.width = atlas.height = m_AtlasSize;
    atlas.pixels.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        atlas.pixels[i * 4 + 0] = atlas.pixels[i * 4 + 1] = atlas.pixels[i * 4 + 2] = 255;
        atlas.pixels[i * 4 + 3] = alpha[i];
    }
    // GlRenderBackend::TextureFor recognises the "font:" prefix and clamps such textures at their
    // edges.
    m_Key = "font:" + path;
    TextureStore::Register(m_Key, std::move(atlas));
    return true;
}

const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
    if (cp < kFirst || cp > kLast) cp = '?';
    return m_Glyphs[cp - kFirst];
}

// Empty text gives one empty line, and "a\n" gives two, the second empty. Carriage returns are
// dropped, so "\r\n" breaks once.
std::vector<std::string> Font::SplitLines(const std::string& utf8) {
    std::vector<std::string> lines(1);
    for (char c : utf8) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

float Font::MeasureWidth(const std::string& utf8, float pixelSize) const {
    float widest = 0.0f;
    for (const std::string& line : SplitLines(utf8)) {
        float w = 0.0f;
        // NextCodepoint moves i past the bytes it reads, hence no increment in the loop header.
        for (size_t i = 0; i < line.size();) w += GlyphFor(NextCodepoint(line, i)).advance;
        widest = std::max(widest, w);
    }
    return widest * pixelSize / m_BakeSize;
}

float Font::LineHeight(float pixelSize) const {
    // Descent lies below the baseline and is normally negative, so subtracting it adds to the
    // height.
    return (m_Ascent - m_Descent + m_LineGap) * pixelSize / m_BakeSize;
}

float Font::Ascent(float pixelSize) const { return m_Ascent * pixelSize / m_BakeSize; }

float Font::Descent(float pixelSize) const { return m_Descent * pixelSize / m_BakeSize; }

void Font::AddLine(UiDrawList& list, const std::string& utf8, Vec2 origin, float pixelSize,
                   const Color& color) const {
    float s = pixelSize / m_BakeSize;
    float pen = origin.x;
    for (size_t i = 0; i < utf8.size();) {
        const Glyph& g = GlyphFor(NextCodepoint(utf8, i));
        // Glyph offsets are y-down from the baseline; the canvas is y-up.
        Vec2 min(pen + g.offMin.x * s, origin.y - g.offMax.y * s);
        // A glyph top with offMin.y = -20 at scale 0.5 lands 10 above the baseline, so the smaller
        // offset gives the upper edge.
        Vec2 max(pen + g.offMax.x * s, origin.y - g.offMin.y * s);
        list.AddQuad(m_Key, min, max, g.uvMin, g.uvMax, color);
        pen += g.advance * s;
    }
}
