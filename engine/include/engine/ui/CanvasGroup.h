#pragma once
// Settings for a whole subtree of the canvas at once: its alpha multiplies
// every colour below (a dialog fading in), `interactable` off keeps the
// pointers from pressing anything below (buttons show their disabled look),
// and `blocksRaycasts` off lets pointers pass through it to what is behind.
// Nested groups multiply and combine, unless one ignores its parents.
#include "engine/core/Component.h"

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};
