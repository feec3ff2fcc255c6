/*
 * Holds what the layout groups share, and the layout of single rows and columns. A group measures
 * children with CurrentSize, finds the start of the block from childAlignment and writes each
 * rectangle through Put, which pins the child to the group's top left corner. Rows and columns run
 * through the same code, with an axis index picked from m_Vertical. Offsets inside a group are
 * measured rightwards and downwards until Put turns them into anchored positions.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "UiEnum.h"

namespace {
// Either form is read completely before o is assigned, so a bad value throws and leaves the old
// padding in place.
void ReadOffset(RectOffset& o, const Json& j) {
    // [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
    auto whole = [](const Json& v) { return reflect::As<int>(v); };
    if (j.is_array() && j.size() == 4) {
        o = RectOffset{whole(j[0]), whole(j[1]), whole(j[2]), whole(j[3])};
    } else if (j.is_object()) {
        // Sides the object doesn't name take RectOffset's defaults, not the values o had before.
        RectOffset r;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "left")
                r.left = whole(it.value());
            else if (it.key() == "right")
                r.right = whole(it.value());
            else if (it.key() == "top")
                r.top = whole(it.value());
            else if (it.key() == "bottom")
                r.bottom = whole(it.value());
            else
                throw LoadError("padding has no side '" + it.key() + "'");
        }
        o = r;
    } else {
        throw LoadError("padding is [left, right, top, bottom]");
    }
}
// Writes the array form in the order ReadOffset expects, so saved padding reads back the same.
Json WriteOffset(const RectOffset& o) { return Json::array({o.left, o.right, o.top, o.bottom}); }

// Column and row of an alignment as fractions: 0 left (top), 0.5, 1 right (bottom).
Vec2 AlignmentFraction(TextAnchor a) {
    // Relies on TextAnchor running row by row, as kAnchorNames does: 5, MiddleRight, gives 5 % 3 =
    // 2 and 5 / 3 = 1, so (1, 0.5).
    int i = static_cast<int>(a);
    return Vec2(static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f);
}
}  // namespace

HH_COMPONENT(LayoutGroup)
    .Property(
        "padding", [](LayoutGroup& g, const Json& j) { ReadOffset(g.padding, j); },
        [](const LayoutGroup& g) { return WriteOffset(g.padding); })
    .Property(
        "childAlignment",
        [](LayoutGroup& g, const Json& j) {
            g.childAlignment = ui::ReadEnum<TextAnchor>(j, ui::kAnchorNames, "alignment");
        },
        [](const LayoutGroup& g) { return ui::EnumName(g.childAlignment, ui::kAnchorNames); })
    .Field("fitWidth", &LayoutGroup::fitWidth)
    .Field("fitHeight", &LayoutGroup::fitHeight);

HH_COMPONENT_DERIVED(HorizontalOrVerticalLayoutGroup, LayoutGroup)
    .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
    .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
    .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
HH_COMPONENT_DERIVED(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup);
HH_COMPONENT_DERIVED(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup);

Vec2 LayoutGroup::AlignedOffset(Vec2 available, Vec2 block) const {
    // A block 320 wide in 400, centred, starts at 80 * 0.5 = 40. A block larger than the space
    // gives a negative offset, so when centred it sticks out equally on both sides.
    return (available - block) * AlignmentFraction(childAlignment);
}

Vec2 LayoutGroup::CurrentSize(const RectTransform& child, Vec2 groupSize) {
    // Once Put has run, both anchors are the same point and this is just sizeDelta. A child that
    // first stretched over a group 200 wide with a sizeDelta of -20 is therefore fixed at 180 from
    // then on, unless the group controls that axis.
    return groupSize * (child.anchorMax - child.anchorMin) + child.sizeDelta;
}

void LayoutGroup::Put(RectTransform& child, Vec2 topLeft, Vec2 size) {
    // Anchored at the group's top left corner; only changed values are
    // written, so the child's kept rect stays valid.
    Vec2 corner(0.0f, 1.0f);
    // The pivot's place, with y turned to point up: top left (10, 20), size (100, 40) and a
    // centred pivot give (60, -40).
    Vec2 position(topLeft.x + size.x * child.pivot.x, -(topLeft.y + size.y * (1.0f - child.pivot.y)));
    if (child.anchorMin != corner) child.anchorMin = corner;
    if (child.anchorMax != corner) child.anchorMax = corner;
    if (child.anchoredPosition != position) child.anchoredPosition = position;
    if (child.sizeDelta != size) child.sizeDelta = size;
}

// ---- rows and columns -------------------------------------------------------

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(std::span<RectTransform* const> children,
                                                    Vec2 size) const {
    const int main = m_Vertical ? 1 : 0, cross = 1 - main;
    Vec2 total(0.0f);
    for (const RectTransform* c : children) {
        Vec2 s = CurrentSize(*c, size);
        // Lengths add up along the main axis, while across it the largest child decides.
        total[main] += s[main];
        total[cross] = std::max(total[cross], s[cross]);
    }
    // size() is unsigned, so with no children the subtraction would wrap around to a huge gap
    // count.
    if (!children.empty()) total[main] += spacing * static_cast<float>(children.size() - 1);
    return total + Vec2(padding.Horizontal(), padding.Vertical());
}

void HorizontalOrVerticalLayoutGroup::Arrange(const UiRect& rect,
                                              std::span<RectTransform* const> children) const {
    if (children.empty()) return;
    const int main = m_Vertical ? 1 : 0, cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    Vec2 inner = rect.Size() - Vec2(padding.Horizontal(), padding.Vertical());
    float n = static_cast<float>(children.size());
    // What the gaps leave, split evenly: 320 with 3 children and gaps of 10 gives 300 / 3 = 100
    // each. Controlled children thus fill the axis exactly, and alignment along it has nothing
    // left to shift.
    float share = (inner[main] - spacing * (n - 1.0f)) / n;
    // Sizes first: the block's length decides where it starts.
    float length = spacing * (n - 1.0f);
    for (const RectTransform* c : children)
        length += control[main] ? share : CurrentSize(*c, rect.Size())[main];
    Vec2 align = AlignmentFraction(childAlignment);
    float along = (inner[main] - length) * align[main];
    for (RectTransform* c : children) {
        Vec2 s = CurrentSize(*c, rect.Size());
        if (control[main]) s[main] = share;
        if (control[cross]) s[cross] = inner[cross];
        // Gaps or padding larger than the group make the share or the inner size negative; such
        // children shrink to nothing instead of turning inside out.
        s = glm::max(s, Vec2(0.0f));
        Vec2 at;
        at[main] = along;
        at[cross] = (inner[cross] - s[cross]) * align[cross];
        Put(*c, at + Vec2(padding.left, padding.top), s);
        along += s[main] + spacing;
    }
}
