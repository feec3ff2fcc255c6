#pragma once
// Layout groups place their object's children (those with a rect, active,
// in sibling order) each time the canvas is laid out: in a row, in a column
// or in a grid. They set the children's anchors to their own top left
// corner, and their positions and sizes; the group's own rect can follow
// its children (fitWidth, fitHeight).
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Whole reference units inside a rect's edges.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool fitWidth = false;
    bool fitHeight = false;

    // The size that holds the children as the group would place them.
    virtual Vec2 PreferredSize(std::span<RectTransform* const> children, Vec2 size) const = 0;
    // Places the children in `rect`, the group's own (reference units).
    virtual void Arrange(const UiRect& rect, std::span<RectTransform* const> children) const = 0;

protected:
    // The block's offset inside the padded area, from its top left, y down.
    Vec2 AlignedOffset(Vec2 available, Vec2 block) const;
    // A child's size now, whatever its anchors, in a group of `groupSize`.
    static Vec2 CurrentSize(const RectTransform& child, Vec2 groupSize);
    // Puts a child's rect at `topLeft` (from the group's top left corner, y
    // down) with `size`.
    static void Put(RectTransform& child, Vec2 topLeft, Vec2 size);
};

// A row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup). Children
// keep their own size unless the group controls it; a controlled size
// shares the main direction evenly and fills the other.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;

    Vec2 PreferredSize(std::span<RectTransform* const> children, Vec2 size) const override;
    void Arrange(const UiRect& rect, std::span<RectTransform* const> children) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_Vertical(vertical) {}

private:
    bool m_Vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};
