/*
 * Drives the rendering camera from the virtual camera that ranks highest. UpdateBrain reads the
 * live camera's state, fades over to it when the live camera has changed, and Apply writes the
 * result to the transform and, if there is one, the Camera component. m_Output keeps the picture
 * last shown, which serves as the start of the next blend.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

HH_COMPONENT(CameraBrain)
    .Field("blendTime", &CameraBrain::blendTime)
    .Field("blendStyle", &CameraBrain::blendStyle);

// Results stay within 0 to 1 because t is clamped first. At t = 0.25 EaseIn gives 0.0625, EaseOut
// 0.4375 and EaseInOut 0.15625.
float CameraBrain::Ease(CameraBlendStyle style, float t) {
    t = math::Clamp01(t);
    switch (style) {
        case CameraBlendStyle::Cut:
            return 1.0f;
        case CameraBlendStyle::Linear:
            return t;
        case CameraBlendStyle::EaseIn:
            return t * t;
        case CameraBlendStyle::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case CameraBlendStyle::EaseInOut:
            break;
    }
    return t * t * (3.0f - 2.0f * t);
}

float CameraBrain::BlendWeight() const {
    // No blend counts as a finished one; the duration test also guards the division below.
    if (!m_Blending || m_BlendDuration <= 0.0f) return 1.0f;
    return Ease(blendStyle, m_BlendElapsed / m_BlendDuration);
}

void CameraBrain::OnEnable() {
    if (auto* s = CameraSystem::Current()) s->Add(this);
}

void CameraBrain::OnDisable() {
    if (auto* s = CameraSystem::Current()) s->Remove(this);
}

void CameraBrain::OnStart() {
    // The first picture already shows the live camera in place, so nothing
    // reads the rendering camera's pose from the scene file before the rig
    // has run once.
    if (m_HasOutput) return;
    auto* system = CameraSystem::Current();
    VirtualCamera* live = system ? system->LiveCamera() : nullptr;
    if (!live) return;
    // The live camera's own OnStart may not have run yet, and its state is filled only by an
    // update.
    live->PlaceIfNew();
    m_Live = live;
    m_Output = live->State();
    m_HasOutput = true;
    Apply();
}

void CameraBrain::UpdateBrain(float dt) {
    auto* system = CameraSystem::Current();
    VirtualCamera* live = system ? system->LiveCamera() : nullptr;
    // m_HasOutput stays set while m_Live is cleared, so the next camera to appear counts as a
    // change and can blend in from the held picture.
    if (!live || !live->HasState()) {
        // Nothing to show: hold the last picture.
        m_Live = nullptr;
        m_BlendFrom = nullptr;
        m_Blending = false;
        return;
    }
    if (live != m_Live.Get()) {
        const bool blend = m_HasOutput && blendStyle != CameraBlendStyle::Cut && blendTime > 0.0f;
        if (blend) {
            // From a camera that stays on, keep following its moves; from
            // anything else (an interrupted blend, a camera gone) start at
            // the picture shown now.
            VirtualCamera* previous = m_Live.Get();
            m_BlendFrom = !m_Blending && previous && previous->isActiveAndEnabled() ? previous : nullptr;
            m_FromState = m_Output;
            m_Blending = true;
            // The elapsed time is not advanced in the frame of the change, so that frame still
            // shows the starting picture at weight 0.
            m_BlendElapsed = 0.0f;
            m_BlendDuration = blendTime;
        } else {
            m_Blending = false;
            m_BlendFrom = nullptr;
        }
        m_Live = live;
    } else if (m_Blending) {
        m_BlendElapsed += dt;
    }

    if (m_Blending && m_BlendElapsed >= m_BlendDuration) {
        m_Blending = false;
        m_BlendFrom = nullptr;
    }
    if (m_Blending) {
        // If the old camera goes off during the blend, m_FromState keeps its last state and the
        // blend runs on from there.
        if (VirtualCamera* from = m_BlendFrom.Get(); from && from->isActiveAndEnabled() && from->HasState())
            m_FromState = from->State();
        else
            m_BlendFrom = nullptr;
        // The live state is read anew each frame, so the blend ends on a moving camera without a
        // jump.
        m_Output = CameraState::Blend(m_FromState, live->State(), BlendWeight());
    } else {
        m_Output = live->State();
    }
    m_HasOutput = true;
    Apply();
}

void CameraBrain::Apply() {
    transform().SetPositionAndRotation(m_Output.position, m_Output.rotation);
    if (Camera* camera = gameObject()->GetComponent<Camera>()) camera->fieldOfView = m_Output.fieldOfView;
}
