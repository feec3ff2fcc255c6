#pragma once
// A perspective camera at its object's transform, looking along +z. The
// renderer draws through the enabled camera of highest priority (the first
// enabled on a tie); with none enabled only the canvas is drawn.
#include "engine/core/Component.h"
#include "engine/render/RenderFrame.h"

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int priority = 0;

    void OnEnable() override;
    void OnDisable() override;

    CameraView View() const;
    // Screen pixels (origin bottom left) and depth along the view of a world
    // point, for the current Screen size.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The camera drawing now, or null.
    static Camera* Main();
};
