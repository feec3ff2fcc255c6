#pragma once
// Layout of a canvas element, in reference units (the canvas is 1080 high
// whatever the screen; its width follows the aspect). The origin is the
// bottom left and y points up. The parent's rect is that of the nearest
// ancestor with a RectTransform, or the whole canvas.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};     // pivot's offset from the anchor point
    Vec2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span
    Vec2 pivot{0.5f, 0.5f};

    // Where the element is on the canvas, in reference units.
    UiRect GetRect() const;
    UiRect ParentRect() const;
    Vec2 Size() const { return GetRect().Size(); }
    // Sets sizeDelta so the element has this size.
    void SetSize(Vec2 size);
    // Where the element sits in a parent rect of the given place and size.
    // The last answer is kept and given again while the fields and the
    // parent rect stay the same.
    UiRect LayoutIn(const UiRect& parent) const;

    // The reference-unit rect of a whole canvas on the current screen.
    static UiRect CanvasRect();
    static constexpr float kReferenceHeight = 1080.0f;

private:
    // Everything a rect is computed from, compared bit for bit.
    struct LayoutInputs {
        Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        UiRect parent;
    };
    // Finds again, after any change of shape in the world, which rect this
    // one is laid out in.
    void ResolveParent() const;

    mutable LayoutInputs m_LaidOutFrom{};
    mutable UiRect m_Rect;
    mutable bool m_LaidOut = false;
    mutable std::uint64_t m_ParentResolvedAt = 0;           // Transform::LatestHierarchyChange() then
    mutable const RectTransform* m_LayoutParent = nullptr;  // null: the canvas rect
    mutable bool m_OnCanvasObject = false;                  // its rect is the whole canvas
};
