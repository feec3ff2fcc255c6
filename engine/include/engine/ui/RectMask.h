#pragma once
// Clips its object's children to its rect: what falls outside is neither
// drawn nor hit (a scroll view's viewport). Masks inside masks clip to the
// overlap of both. `padding` (left, bottom, right, top, reference units)
// moves the clip's edges inwards.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class RectMask : public Component {
public:
    Vec4 padding{0.0f};
};
