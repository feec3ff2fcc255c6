#pragma once
// A scene's sky gradient, ambient light and fog. The first enabled one is
// used; without one the defaults of EnvironmentData apply.
#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

class Environment : public Component {
public:
    EnvironmentData settings;

    void OnEnable() override;
    void OnDisable() override;
};
