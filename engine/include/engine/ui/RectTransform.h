#pragma once
// Layout of a canvas element, in reference units (the canvas is 1080 high
// whatever the screen; its width follows the aspect). The origin is the
// bottom left and y points up. The parent's rect is that of the nearest
// ancestor with a RectTransform, or the whole canvas.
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

    // The reference-unit rect of a whole canvas on the current screen.
    static UiRect CanvasRect();
    static constexpr float kReferenceHeight = 1080.0f;
};
