/*
 * Runs the steps after the player fails: ShowFailDialog quiets the music and fades to black, then
 * AfterCover removes the last attacker, loads the fail scene on top of the level and turns off the
 * controls and the game camera. Each manager is optional, and without a Fader the second half
 * follows at once.
 */
#include "game/flow/LevelFailManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "game/audio/MusicManager.h"
#include "game/enemies/EnemyAI.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/level/CameraManager.h"
#include "game/player/ControlRig.h"
#include "game/services/AnalyticsManager.h"

HH_COMPONENT(LevelFailManager);

LevelFailManager* LevelFailManager::GetInstance() { return GetInstanceOf(m_Instance); }

void LevelFailManager::SetLastAttacker(EnemyAI* e) { m_LastAttacker = e; }

void LevelFailManager::DestroyLastAttacker() {
    EnemyAI* enemy = m_LastAttacker.Get();
    // The attacker may have been destroyed, or be on its way out, since it was recorded.
    if (!enemy || enemy->gameObject()->IsDestroying()) return;
    Destroy(enemy->gameObject());
}

void LevelFailManager::ShowFailDialog() {
    if (MusicManager* music = MusicManager::GetInstance()) music->SilentLoop();
    // The fade can outlast this object, so the callback holds a Ref and does nothing if the
    // manager is gone.
    Ref<LevelFailManager> self(this);
    auto after = [self] {
        if (LevelFailManager* m = self.Get()) m->AfterCover();
    };
    if (Fader* fader = Fader::GetInstance())
        fader->FadeIn(after);
    else
        after();
}

void LevelFailManager::AfterCover() {
    if (MusicManager* music = MusicManager::GetInstance()) music->PlayStinger();
    // Done only once the screen is covered, so the enemy is not seen vanishing.
    DestroyLastAttacker();
    if (LevelManager* levels = LevelManager::GetInstance())
        levels->LoadFailScene();
    else  // a test ground opened without the level manager
        SceneManager::LoadScene("LevelFail", LoadSceneMode::Additive);
    if (ControlRig* rig = ControlRig::GetInstance()) rig->EnableButtons(false);
    if (CameraManager* camera = CameraManager::GetInstance()) camera->EnableGameCamera(false);
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance())
        analytics->LogEvent(FailEvent(LevelManager::m_LevelIndex));
}
