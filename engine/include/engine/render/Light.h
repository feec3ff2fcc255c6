#pragma once
// The sun: a directional light shining along its object's forward (+z).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    void OnEnable() override;
    void OnDisable() override;
};
