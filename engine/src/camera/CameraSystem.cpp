/*
 * Holds the enabled virtual cameras and brains, and picks the live camera by rank. LateFrame
 * updates the cameras before the brains, so the brains read poses computed earlier in the same
 * pass.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

CameraSystem* CameraSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<CameraSystem>() : nullptr;
}

void CameraSystem::Add(VirtualCamera* camera) {
    // Registering twice must not list a camera twice, or it would be updated twice a frame.
    if (std::find(m_Cameras.begin(), m_Cameras.end(), camera) == m_Cameras.end()) m_Cameras.push_back(camera);
}
void CameraSystem::Remove(VirtualCamera* camera) { std::erase(m_Cameras, camera); }
void CameraSystem::Add(CameraBrain* brain) {
    if (std::find(m_Brains.begin(), m_Brains.end(), brain) == m_Brains.end()) m_Brains.push_back(brain);
}
void CameraSystem::Remove(CameraBrain* brain) { std::erase(m_Brains, brain); }

VirtualCamera* CameraSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    // OutranksOther is strict, so on a full tie the camera listed first stays; an empty list gives
    // null.
    for (VirtualCamera* c : m_Cameras)
        if (!best || c->OutranksOther(*best)) best = c;
    return best;
}

void CameraSystem::LateFrame() {
    const float dt = Time::deltaTime();
    // By index: a camera switched on by another's update waits for the next frame.
    const std::size_t cameras = m_Cameras.size();
    // The second bound is for an update that removes cameras and shortens the list.
    for (std::size_t i = 0; i < cameras && i < m_Cameras.size(); ++i) m_Cameras[i]->UpdateCamera(dt);
    const std::size_t brains = m_Brains.size();
    for (std::size_t i = 0; i < brains && i < m_Brains.size(); ++i) m_Brains[i]->UpdateBrain(dt);
}
