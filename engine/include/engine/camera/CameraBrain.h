#pragma once
// Goes on the rendering camera's object and shows the live virtual camera:
// every frame, after the virtual cameras, it copies the live one's pose to
// its object and its lens to the object's Camera. When the live camera
// changes it blends from what it showed to the new one over blendTime
// seconds of game time, eased by blendStyle, and ends on the new camera
// exactly. A change during a blend starts again from the pose shown then.
// With no virtual camera it leaves its object where it is.
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class VirtualCamera;

enum class CameraBlendStyle { Cut = 0, EaseInOut = 1, Linear = 2, EaseIn = 3, EaseOut = 4 };

class CameraBrain : public Component {
public:
    float blendTime = 1.0f;
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;

    // The virtual camera shown (the target of a blend under way), or null.
    VirtualCamera* ActiveVirtualCamera() const { return m_Live.Get(); }
    bool IsBlending() const { return m_Blending; }
    // Share of the new camera in the picture: eased, 1 when not blending.
    float BlendWeight() const;
    const CameraState& Output() const { return m_Output; }

    // The frame's work, called by the camera system after the virtual cameras.
    void UpdateBrain(float dt);

    static float Ease(CameraBlendStyle style, float t);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    Ref<VirtualCamera> m_Live;
    Ref<VirtualCamera> m_BlendFrom;  // still moving while it stays on
    CameraState m_FromState;         // its last pose, or the pose shown when the blend began
    CameraState m_Output;
    bool m_HasOutput = false;
    bool m_Blending = false;
    float m_BlendElapsed = 0.0f;
    float m_BlendDuration = 0.0f;
};
