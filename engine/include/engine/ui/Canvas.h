#pragma once
// The root of a piece of screen UI. Its element objects are drawn over the
// 3D view in hierarchy order (a parent before its children, children in
// order), canvases by sortOrder.
#include "engine/core/Component.h"

class CanvasSystem;

class Canvas : public Component {
public:
    int sortOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasSystem;
    // Where the system keeps it while it is enabled, so adding and removing
    // never search.
    CanvasSystem* m_System = nullptr;
    int m_Slot = -1;
};
