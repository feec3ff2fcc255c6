#pragma once
// Base of drawn canvas elements: a colour and whether pointers hit it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
    // Multiplies the colour when drawn; a button shows its pressed and
    // disabled looks through it, leaving `color` to the scene and tweens.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};

    // Adds this element's geometry; `rect` in pixels, `scale` pixels per
    // reference unit (the element's own scale included), `alpha` the
    // product of the canvas groups above it.
    virtual void Draw(UiDrawList& list, const UiRect& rect, float scale, float alpha) const = 0;

protected:
    Color DrawColor(float alpha) const {
        Color c = color * tint;
        c.w *= alpha;
        return c;
    }
};
