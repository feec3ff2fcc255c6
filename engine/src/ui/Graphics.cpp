// The drawn canvas elements: images and texts.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "UiEnum.h"
#include "engine/render/TextureStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
constexpr std::array<const char*, 4> kFillNames = {"None", "Horizontal", "Vertical", "Radial360"};
constexpr std::array<const char*, 3> kTypeNames = {"Simple", "Sliced", "Filled"};

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for
// stray continuation bytes, so a broken text still advances).
std::size_t SequenceLength(unsigned char c) {
    // Tests only the leading bits: 0xC3 masked with 0xE0 gives 0xC0, so the sequence is 2 bytes
    // long.
    return (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
}
}  // namespace

HH_COMPONENT(Graphic).Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);

HH_COMPONENT_DERIVED(Image, Graphic)
    .Field("sprite", &Image::sprite)
    .Property(
        "imageType",
        [](Image& i, const Json& j) { i.imageType = ui::ReadEnum<ImageType>(j, kTypeNames, "image type"); },
        [](const Image& i) { return ui::EnumName(i.imageType, kTypeNames); })
    .Property(
        "fillMethod",
        [](Image& i, const Json& j) {
            i.fillMethod = ui::ReadEnum<FillMethod>(j, kFillNames, "fill method");
        },
        [](const Image& i) { return ui::EnumName(i.fillMethod, kFillNames); })
    .Field("fillAmount", &Image::fillAmount)
    .Field("fillOrigin", &Image::fillOrigin)
    .Field("fillClockwise", &Image::fillClockwise)
    .Field("border", &Image::border)
    .Property(
        "pixelsPerUnit",
        [](Image& i, const Json& j) {
            float v = reflect::As<float>(j);
            // Written as a negated comparison so that NaN is refused along with zero and
            // negatives. DrawSliced divides by this value. The throw comes before the assignment,
            // so a bad value leaves the old one in place.
            if (!(v > 0.0f) || !std::isfinite(v)) throw LoadError("pixelsPerUnit must be above 0");
            i.pixelsPerUnit = v;
        },
        [](const Image& i) { return Json(i.pixelsPerUnit); })
    .Field("fillCenter", &Image::fillCenter)
    .Field("preserveAspect", &Image::preserveAspect);

HH_COMPONENT_DERIVED(Text, Graphic)
    .Field("text", &Text::text)
    .Field("fontSize", &Text::fontSize)
    .Property(
        "alignment",
        [](Text& t, const Json& j) {
            t.alignment = ui::ReadEnum<TextAnchor>(j, ui::kAnchorNames, "alignment");
        },
        [](const Text& t) { return ui::EnumName(t.alignment, ui::kAnchorNames); })
    .Field("font", &Text::font)
    .Field("wrap", &Text::wrap)
    .Field("lineSpacing", &Text::lineSpacing)
    .Field("outline", &Text::outline)
    .Field("outlineColor", &Text::outlineColor)
    .Field("outlineWidth", &Text::outlineWidth)
    .Field("shadow", &Text::shadow)
    .Field("shadowColor", &Text::shadowColor)
    .Field("shadowOffset", &Text::shadowOffset);

// ---- images -----------------------------------------------------------------

void Image::Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) const {
    Color c = DrawColor(alpha);
    // A fully transparent image adds nothing to the list.
    if (c.w <= 0.0f) return;
    switch (EffectiveType()) {
        case ImageType::Sliced:
            DrawSliced(list, rect, scale, c);
            return;
        case ImageType::Filled:
            DrawFilled(list, rect, c);
            return;
        case ImageType::Simple:
            break;
    }
    // With no sprite the key is empty and the quad is still added, over the whole rect.
    const std::string& key = ShownSprite();
    Vec2 min = rect.min, max = rect.max;
    if (preserveAspect && !key.empty())
        if (const ImageData* img = TextureStore::Get(key); img && img->width > 0 && img->height > 0) {
            // The largest rect of the picture's shape that fits, centred.
            Vec2 size = max - min;
            // A 200 by 100 picture has aspect 2. In a 300 by 300 rect the ratio 1 is smaller, so
            // the width limits it: the fit is 300 by 150, moved up by 75 to the centre.
            float aspect = static_cast<float>(img->width) / static_cast<float>(img->height);
            Vec2 fit =
                size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
            min += (size - fit) * 0.5f;
            max = min + fit;
        }
    list.AddQuad(key, min, max, Vec2(0.0f), Vec2(1.0f), c);
}

// Cuts the rect into three columns and three rows, giving nine quads. The corners take the border
// sizes and the pieces between them take what is left. Without a usable picture there is nothing
// to measure borders against, so one plain quad is drawn.
void Image::DrawSliced(UiDrawList& list, const UiRect& rect, float scale, const Color& c) const {
    const std::string& key = ShownSprite();
    const ImageData* img = key.empty() ? nullptr : TextureStore::Get(key);
    if (!img || img->width <= 0 || img->height <= 0) {
        list.AddQuad(key, rect.min, rect.max, Vec2(0.0f), Vec2(1.0f), c);
        return;
    }
    Vec2 tex(static_cast<float>(img->width), static_cast<float>(img->height));
    // In the order left, bottom, right, top, in picture pixels. Negative borders count as zero.
    Vec4 b = glm::max(border, Vec4(0.0f));
    // Borders on screen; where the rect is too small for both, they shrink
    // together so the corners still meet.
    float k = scale / pixelsPerUnit;
    // Here k is screen pixels per picture pixel: a border of 20 with pixelsPerUnit 2 and scale 1
    // is 10 pixels wide on screen.
    Vec2 lo(b.x * k, b.y * k), hi(b.z * k, b.w * k);
    Vec2 size = rect.Size();
    for (int axis = 0; axis < 2; ++axis) {
        float sum = lo[axis] + hi[axis];
        if (sum > size[axis] && sum > 0.0f) {
            // Borders of 30 and 10 on a rect 20 wide get the factor 0.5 and become 15 and 5, which
            // fill it exactly. Each axis shrinks on its own.
            float f = size[axis] / sum;
            lo[axis] *= f;
            hi[axis] *= f;
        }
    }
    const float xs[4] = {rect.min.x, rect.min.x + lo.x, rect.max.x - hi.x, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + lo.y, rect.max.y - hi.y, rect.max.y};
    // Borders as fractions of the picture: 20 pixels on each side of a 100 pixel picture give 0.2
    // and 0.8. The clamps keep a border wider than the picture inside it.
    float us[4] = {0.0f, std::min(b.x / tex.x, 1.0f), std::max(1.0f - b.z / tex.x, 0.0f), 1.0f};
    float vs[4] = {0.0f, std::min(b.y / tex.y, 1.0f), std::max(1.0f - b.w / tex.y, 0.0f), 1.0f};
    // A middle drawn smaller than the picture's shows the picture's centre at
    // the borders' scale rather than squeezing it: squeezed, the long thin
    // side pieces would blur (a mipmap is chosen by the squeezed direction).
    float* uv[2] = {us, vs};
    for (int axis = 0; axis < 2; ++axis) {
        float* t = uv[axis];
        float drawn = size[axis] - lo[axis] - hi[axis], shown = k > 0.0f ? drawn / k / tex[axis] : 0.0f;
        if (t[2] > t[1] && shown < t[2] - t[1]) {
            float centre = (t[1] + t[2]) * 0.5f;
            t[1] = centre - shown * 0.5f;
            t[2] = centre + shown * 0.5f;
        }
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Without fillCenter only the frame is drawn and whatever lies behind shows through
            // the middle.
            if (i == 1 && j == 1 && !fillCenter) continue;
            list.AddQuad(key, Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1]), Vec2(us[i], vs[j]),
                         Vec2(us[i + 1], vs[j + 1]), c);
        }
}

// Draws the part of the picture that fillAmount, held to 0 to 1, lets show. The rect and the
// texture coordinates are cut by the same share, so the picture is uncovered and not squeezed.
void Image::DrawFilled(UiDrawList& list, const UiRect& rect, const Color& c) const {
    const std::string& key = ShownSprite();
    Vec2 min = rect.min, max = rect.max, uvMin(0.0f), uvMax(1.0f);
    float a = math::Clamp01(fillAmount);
    switch (fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            float len = max[axis] - min[axis];
            // Origin 1 fills from the right or top, other values from the left or bottom. At 0.25
            // on a rect 200 wide, origin 1 keeps the last 50 pixels and starts the texture at
            // 0.75.
            if (fillOrigin == 1) {
                min[axis] = max[axis] - len * a;
                uvMin[axis] = 1.0f - a;
            } else {
                max[axis] = min[axis] + len * a;
                uvMax[axis] = a;
            }
            break;
        }
        case FillMethod::Radial360:
            // Gets the whole rect and the share to show; the shape is cut by the draw list.
            list.AddRadial(key, min, max, uvMin, uvMax, c, a, fillClockwise);
            return;
    }
    list.AddQuad(key, min, max, uvMin, uvMax, c);
}

// ---- texts ------------------------------------------------------------------

void Text::LayOut(const Font& f, float px, float width) const {
    // Everything the layout depends on is stored here for Draw to compare. An input added to the
    // layout must be stored here and compared there too, or old lines stay on screen.
    m_LaidText = text;
    m_LaidFontPath = font;
    m_LaidFont = &f;
    m_LaidPixelSize = px;
    m_LaidWidth = width;
    m_Lines.clear();
    m_LineWidths.clear();
    for (const std::string& paragraph : Font::SplitLines(text)) {
        // A negative width means no wrapping. A paragraph that fits is kept as it is, with its
        // spaces.
        if (width < 0.0f || f.MeasureWidth(paragraph, px) <= width) {
            m_Lines.push_back(paragraph);
            continue;
        }
        // Greedy: as many words on a line as fit; a word wider than the
        // whole line is cut between letters.
        std::string line;
        auto flush = [&] {
            m_Lines.push_back(line);
            line.clear();
        };
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t end = paragraph.find(' ', i);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(i, end - i);
            i = end + 1;
            // Joining is tried first and measured as a whole. If 8 letters of equal width fit,
            // "one two three" gives "one two" and then "three", as all three words need 13.
            std::string candidate = line.empty() ? word : line + " " + word;
            if (f.MeasureWidth(candidate, px) <= width) {
                line = candidate;
                continue;
            }
            // The word did not fit behind the others, so their line is closed and the word is
            // tried on a line of its own.
            if (!line.empty()) flush();
            if (f.MeasureWidth(word, px) <= width) {
                line = word;
                continue;
            }
            for (std::size_t k = 0; k < word.size();) {
                // Steps over whole UTF-8 sequences so that no letter is split. The limit keeps a
                // sequence cut off at the end of the word from reading past it.
                std::size_t n =
                    std::min(SequenceLength(static_cast<unsigned char>(word[k])), word.size() - k);
                std::string longer = line + word.substr(k, n);
                // Flushes only a line that has something on it, so each line gets at least one
                // letter and the loop ends even at width 0.
                if (!line.empty() && f.MeasureWidth(longer, px) > width) flush();
                line += word.substr(k, n);
                k += n;
            }
        }
        // The tail of a cut word stays in the line until here, so the next word can join it.
        if (!line.empty()) flush();
    }
    // One width per line at the same index; AddLines uses them to align without measuring again.
    for (const std::string& line : m_Lines) m_LineWidths.push_back(f.MeasureWidth(line, px));
}

void Text::AddLines(UiDrawList& list, const Font& f, const UiRect& rect, float px, Vec2 offset,
                    const Color& c) const {
    if (c.w <= 0.0f) return;
    float lineHeight = f.LineHeight(px) * lineSpacing;
    float ascent = f.Ascent(px);
    // The block's height from the first line's top to the last line's bottom.
    float block = lineHeight * static_cast<float>(m_Lines.size() - 1) + ascent - f.Descent(px);
    // The alignment counts row by row from the top left: 5 gives row 1 and column 2, the middle
    // right.
    int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    // y grows upwards, so the top row hangs from rect.max.y and the bottom row stands on
    // rect.min.y. Text taller than the rect runs over its edges.
    float top = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + block * 0.5f : rect.min.y + block;
    float baseline = top - ascent + offset.y;
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        float w = m_LineWidths[i];
        float x = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - w * 0.5f : rect.max.x - w;
        f.AddLine(list, m_Lines[i], Vec2(x + offset.x, baseline), px, c);
        baseline -= lineHeight;
    }
}

void Text::Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) const {
    Color c = DrawColor(alpha);
    if (text.empty() || c.w <= 0.0f) return;
    Font* f = Font::Get(font);
    if (!f) return;
    float px = fontSize * scale;
    // A rect without width still wraps, at 0; only -1 turns wrapping off.
    float width = wrap ? std::max(rect.Size().x, 0.0f) : -1.0f;
    // Compared by bits because NaN never equals itself, which would lay the text out again on
    // every draw.
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    if (f != m_LaidFont || bits(px) != bits(m_LaidPixelSize) || bits(width) != bits(m_LaidWidth) ||
        text != m_LaidText || font != m_LaidFontPath)
        LayOut(*f, px, width);
    // The outline: copies around a ring, more of them once the ring is wide
    // enough for gaps between eight to show.
    float ring = outline ? std::max(outlineWidth, 0.0f) * scale : 0.0f;
    // The ring is in screen pixels: an outlineWidth of 1 at scale 2 gives 2 and 8 copies, while 2
    // gives 4 and 16 copies.
    int copies = ring <= 0.0f ? 0 : ring > 3.0f ? 16 : 8;
    auto ringAt = [&](Vec2 offset, const Color& color) {
        for (int k = 0; k < copies; ++k) {
            float angle = 6.28318530718f * static_cast<float>(k) / static_cast<float>(copies);
            AddLines(list, *f, rect, px, offset + Vec2(std::cos(angle), std::sin(angle)) * ring, color);
        }
    };
    if (shadow) {
        // The shadow of the outlined letters, not just of their middles.
        Color s = shadowColor;
        // The shadow fades with the text: at half opacity each, it is drawn at 0.25.
        s.w *= c.w;
        Vec2 at = shadowOffset * scale;
        ringAt(at, s);
        AddLines(list, *f, rect, px, at, s);
    }
    if (copies > 0) {
        Color o = outlineColor;
        o.w *= c.w;
        ringAt(Vec2(0.0f), o);
    }
    // Added last, so the letters lie over their outline, and both over the shadow.
    AddLines(list, *f, rect, px, Vec2(0.0f), c);
}
