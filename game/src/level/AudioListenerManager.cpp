/*
 * Keeps its object at the player's position but turned like the camera. Both references are looked
 * up once at start and then followed in the late frame pass.
 */
#include "game/level/AudioListenerManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(AudioListenerManager);

void AudioListenerManager::OnStart() {
    // The main camera as the player's steering finds it, so both agree.
    GameObject* cam = FindWithTag("MainCamera");
    if (!cam) cam = FindGameObject("Main Camera");
    if (!cam)
        if (Camera* main = Camera::Main()) cam = main->gameObject();
    m_Camera = cam ? &cam->transform : nullptr;
    PlayerMove* player = PlayerMove::GetInstance();
    m_Player = player ? &player->transform() : nullptr;
}

void AudioListenerManager::OnLateFrame() {
    // Position and rotation are handled separately: if one reference is missing, that half of the
    // pose stays as it is and the other still updates.
    if (Transform* player = m_Player.Get()) transform().SetPosition(player->position());
    if (Transform* camera = m_Camera.Get()) transform().SetRotation(camera->rotation());
}
