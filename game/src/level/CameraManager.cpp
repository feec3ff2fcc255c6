#include "game/level/CameraManager.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(CameraManager);

CameraManager* CameraManager::GetInstance() { return GetInstanceOf(m_Instance); }

void CameraManager::OnStart() { TakeReferences(); }

void CameraManager::TakeReferences() {
    // Taken before the first frame; a call that comes earlier (or a player
    // that arrives later) takes what is missing then.
    if (!m_PlayerTransform)
        if (PlayerMove* player = PlayerMove::GetInstance()) m_PlayerTransform = &player->transform();
    if (!m_DravikBrain) m_DravikBrain = gameObject()->GetComponent<CameraBrain>();
    if (!m_Camera) m_Camera = gameObject()->GetComponent<Camera>();
}

void CameraManager::EnableGameCamera(bool value) {
    TakeReferences();
    if (Camera* camera = m_Camera.Get()) camera->SetEnabled(value);
}

VirtualCamera* CameraManager::DetachLive() {
    TakeReferences();
    CameraBrain* brain = m_DravikBrain.Get();
    m_CurrentlyDisabledCamera = brain ? brain->ActiveVirtualCamera() : nullptr;
    return m_CurrentlyDisabledCamera.Get();
}

VirtualCamera* CameraManager::Detached(const char* what) {
    TakeReferences();
    VirtualCamera* camera = m_CurrentlyDisabledCamera.Get();
    // Nothing was detached (or that camera is gone): there is nothing to give
    // the player back to, and guessing another camera would be worse.
    if (!camera)
        Log::Warning(std::string("CameraManager: no detached camera to give the ") + what + " back to", this);
    return camera;
}

void CameraManager::EnableCameraMovement(bool value) {
    if (!value) {
        if (VirtualCamera* live = DetachLive()) live->SetFollow(nullptr);
        return;
    }
    if (VirtualCamera* camera = Detached("follow target")) camera->SetFollow(m_PlayerTransform.Get());
}

void CameraManager::EnableCameraAim(bool value) {
    if (!value) {
        if (VirtualCamera* live = DetachLive()) live->SetLookAt(nullptr);
        return;
    }
    if (VirtualCamera* camera = Detached("look-at target")) camera->SetLookAt(m_PlayerTransform.Get());
}
