#pragma once
// Keeps the object that carries the audio listener at the player's position,
// turned like the main camera, after all frame updates: spatial sounds are
// heard from where the player stands, panned as seen from the camera.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Transform;

class AudioListenerManager : public Component {
public:
    Ref<Transform> m_Camera;
    Ref<Transform> m_Player;

    void OnStart() override;
    void OnLateFrame() override;
};
