#pragma once
// Asks for 60 frames a second and keeps the display's pixel density (dots
// per inch, both axes) once before the first frame. Draws nothing.
#include "engine/core/Component.h"

class FPSDisplay : public Component {
public:
    float deltaTime = 0.0f;
    float m_XSize = 0.0f;
    float m_YSize = 0.0f;

    void OnStart() override;
};
