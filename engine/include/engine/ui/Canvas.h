#pragma once
// The root of a piece of screen UI. Its element objects are drawn over the
// 3D view in hierarchy order (a parent before its children, children in
// order), canvases by sortOrder.
#include "engine/core/Component.h"

class Canvas : public Component {
public:
    int sortOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
};
