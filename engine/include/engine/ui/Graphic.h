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

    // Adds this element's geometry; `rect` in pixels, `scale` pixels per
    // reference unit.
    virtual void Draw(UiDrawList& list, const UiRect& rect, float scale) const = 0;
};
