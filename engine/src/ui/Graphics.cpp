// The drawn canvas elements: images and texts.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// Enum fields read by name (as written in scene files) or by number.
template <class E, size_t N>
E ReadEnum(const Json& j, const std::array<const char*, N>& names, const char* what) {
    if (j.is_number_integer()) {
        int v = reflect::As<int>(j);
        if (v >= 0 && v < static_cast<int>(N)) return static_cast<E>(v);
    } else if (j.is_string()) {
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<E>(i);
    }
    throw LoadError(std::string("unknown ") + what + " " + DescribeJson(j));
}

constexpr std::array<const char*, 4> kFillNames = {"None", "Horizontal", "Vertical", "Radial360"};
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace

HH_COMPONENT(Graphic).Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);

HH_COMPONENT_DERIVED(Image, Graphic)
    .Field("sprite", &Image::sprite)
    .Property(
        "fillMethod",
        [](Image& i, const Json& j) { i.fillMethod = ReadEnum<FillMethod>(j, kFillNames, "fill method"); },
        [](const Image& i) { return Json(kFillNames[static_cast<int>(i.fillMethod)]); })
    .Field("fillAmount", &Image::fillAmount)
    .Field("fillOrigin", &Image::fillOrigin)
    .Field("fillClockwise", &Image::fillClockwise);

HH_COMPONENT_DERIVED(Text, Graphic)
    .Field("text", &Text::text)
    .Field("fontSize", &Text::fontSize)
    .Property(
        "alignment",
        [](Text& t, const Json& j) { t.alignment = ReadEnum<TextAnchor>(j, kAnchorNames, "alignment"); },
        [](const Text& t) { return Json(kAnchorNames[static_cast<int>(t.alignment)]); })
    .Field("font", &Text::font);

void Image::Draw(UiDrawList& list, const UiRect& rect, float) const {
    Vec2 min = rect.min, max = rect.max, uvMin(0.0f), uvMax(1.0f);
    float a = math::Clamp01(fillAmount);
    switch (fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            float len = max[axis] - min[axis];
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
            list.AddRadial(sprite, min, max, uvMin, uvMax, color, a, fillClockwise);
            return;
    }
    list.AddQuad(sprite, min, max, uvMin, uvMax, color);
}

void Text::LayOut(const Font& f, float px) const {
    m_LaidText = text;
    m_LaidFontPath = font;
    m_LaidFont = &f;
    m_LaidPixelSize = px;
    m_Lines = Font::SplitLines(text);
    m_LineWidths.clear();
    for (const std::string& line : m_Lines) m_LineWidths.push_back(f.MeasureWidth(line, px));
}

void Text::Draw(UiDrawList& list, const UiRect& rect, float scale) const {
    if (text.empty() || color.w <= 0.0f) return;
    Font* f = Font::Get(font);
    if (!f) return;
    float px = fontSize * scale;
    if (f != m_LaidFont ||
        std::bit_cast<std::uint32_t>(px) != std::bit_cast<std::uint32_t>(m_LaidPixelSize) ||
        text != m_LaidText || font != m_LaidFontPath)
        LayOut(*f, px);
    float lineHeight = f->LineHeight(px);
    float ascent = f->Ascent(px);
    // The block's height from the first line's top to the last line's bottom.
    float block = lineHeight * static_cast<float>(m_Lines.size() - 1) + ascent - f->Descent(px);
    int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
    float top = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + block * 0.5f : rect.min.y + block;
    float baseline = top - ascent;
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
        float w = m_LineWidths[i];
        float x = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - w * 0.5f : rect.max.x - w;
        f->AddLine(list, m_Lines[i], Vec2(x, baseline), px, color);
        baseline -= lineHeight;
    }
}
