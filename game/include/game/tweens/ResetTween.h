#pragma once
// Makes every tween on its object play again from its start each time the
// object is shown: when it is disabled (its object hidden) it puts them all
// back to their start and enables them.
#include "engine/core/Component.h"

class ResetTween : public Component {
public:
    void OnDisable() override;
};
