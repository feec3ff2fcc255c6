#pragma once
// The on-screen controls' rig: its direct children are the buttons (stick
// area, jump button). The level-fail flow switches them off and the continue
// switches them back on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Graphic;

class ControlRig : public Component {
public:
    static ControlRig* GetInstance();

    // For every direct child, in child order: its image's touch flag, then
    // the image itself. Off, the buttons are neither drawn nor touchable, so
    // the pictures inside them (the stick's base and knob, a button's face
    // and icon) are hidden too; on, exactly those that were hidden return.
    void EnableButtons(bool value);

private:
    static inline Ref<ControlRig> m_Instance;
    std::vector<Ref<Graphic>> m_Hidden;
};
