#include "game/flow/FinishTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/level/CameraManager.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(FinishTrigger);

void FinishTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (PlayerMove* player = PlayerMove::GetInstance()) player->m_DisabledMovement = true;
    if (Fader* fader = Fader::GetInstance())
        fader->FadeIn([] { AfterCover(); });
    else
        AfterCover();
}

void FinishTrigger::AfterCover() {
    if (CameraManager* camera = CameraManager::GetInstance()) camera->EnableGameCamera(false);
    if (LevelManager* levels = LevelManager::GetInstance())
        levels->LoadFinishScene();
    else  // a test ground opened without the level manager
        SceneManager::LoadScene("LevelFinish", LoadSceneMode::Additive);
    if (Fader* fader = Fader::GetInstance()) fader->FadeOut();
}
