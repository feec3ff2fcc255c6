#pragma once
// Where positional sounds are heard from. The most recently enabled listener
// is the one in use; with none, sounds are heard from the world origin.
#include "engine/core/Component.h"

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
