#include "game/flow/FinishTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/level/CameraManager.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(FinishTrigger);

void FinishTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    PlayerMove* player = PlayerMove::GetInstance();
    // A hero without hit points coasts on with its last knock-back and may
    // slide in here; its fail flow has the screen already, and a finish now
    // would put the level-complete dialog over (or in place of) the fail one.
    if (player && player->m_Health && player->m_Health->IsDead()) return;
    if (player) player->m_DisabledMovement = true;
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
