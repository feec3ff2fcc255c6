#pragma once
// The level-number label of the HUD: "Level " and the level manager's
// current number, set once before the first frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Text;

class DialogLevelHud : public Component {
public:
    Ref<Text> m_Text;

    void OnStart() override;
};
