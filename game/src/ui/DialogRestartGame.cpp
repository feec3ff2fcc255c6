/*
 * Runs the fail screen: the player restarts the level, or watches a rewarded ad to carry on from
 * where they failed. Both ways out remove the back key entry, cover the screen with
 * m_LevelFailFader and change scenes behind it. Continuing takes a longer path, from the ad
 * request through its finished callback to ContinueLevel, and a failed ad leaves the screen as it
 * was.
 */
#include "game/ui/DialogRestartGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/level/CameraManager.h"
#include "game/player/ControlRig.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerMove.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogRestartGame)
    .Field("m_LevelFailFader", &DialogRestartGame::m_LevelFailFader)
    .Field("m_RestartButton", &DialogRestartGame::m_RestartButton)
    .Field("m_ContinueButton", &DialogRestartGame::m_ContinueButton);

// The level number is joined to the prefix, so "Fail_Restart_" on level 7 is logged as
// "Fail_Restart_7".
void DialogRestartGame::LogEvent(const std::string& prefix) {
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance())
        analytics->LogEvent(prefix + std::to_string(LevelManager::m_LevelIndex.Get()));
}

void DialogRestartGame::OnCreate() {
    Ref<DialogRestartGame> self(this);
    if (Button* b = m_RestartButton.Get())
        b->onClick.AddListener([self] {
            if (DialogRestartGame* d = self.Get()) d->RestartLevel();
        });
    if (Button* b = m_ContinueButton.Get())
        b->onClick.AddListener([self] {
            if (DialogRestartGame* d = self.Get()) d->ContinuePlay();
        });
}

void DialogRestartGame::OnStart() {
    if (BackButtonManager* back = BackButtonManager::GetInstance()) {
        Ref<DialogRestartGame> self(this);
        // The back key counts as a restart, not as a continue, so it never starts an ad.
        back->RegisterButton(this, [self] {
            if (DialogRestartGame* d = self.Get()) d->RestartLevel();
        });
    }
}

void DialogRestartGame::OnDestroy() { Unregister(); }

void DialogRestartGame::Unregister() {
    // The cached manager only: at the end of a run it may be gone already.
    if (BackButtonManager* back = BackButtonManager::m_Instance.Get()) back->Unregister(this);
}

// Without a fader the step runs at once, so leaving never depends on the cover being there. The
// steps passed in capture nothing of this dialog, because they may unload the scene it lives in.
void DialogRestartGame::CoverThen(Callback after) {
    if (Fader* fader = m_LevelFailFader.Get())
        fader->FadeIn(std::move(after));
    else
        after();
}

void DialogRestartGame::RestartLevel() {
    Unregister();
    UIHelpers::PlayClickSound();
    LogEvent("Fail_Restart_");
    CoverThen([] {
        // A pause opened while the screen went dark leaves time stopped; the
        // level must not come back frozen.
        Time::SetTimeScale(1.0f);
        if (LevelManager* levels = LevelManager::GetInstance())
            levels->RestartLevel();
        else  // a test ground opened without the level manager
            SceneManager::LoadScene(SceneManager::GetActiveSceneName());
        if (Fader* main = Fader::GetInstance()) main->FadeOut();
    });
}

// Logs the attempt before the outcome is known; AdFinished logs the success under another prefix.
// The back key entry stays in place meanwhile, so the player can still restart if the ad fails.
void DialogRestartGame::ContinuePlay() {
    UIHelpers::PlayClickSound();
    LogEvent("Fail_TryContinue_");
    Ref<DialogRestartGame> self(this);
    // The ad may end long after this call returns, so the callback checks the Ref before it
    // touches the dialog.
    auto finished = [self] {
        if (DialogRestartGame* d = self.Get()) d->AdFinished();
    };
    auto failedToStart = [] { Log::Info("Failed to load ad"); };
    auto failedToWatch = [] { Log::Info("Failed to watch ad"); };
    // With no ads manager the request takes the same path as an ad that failed to load: a log
    // line, and the player stays on the fail screen.
    if (AdsManager* ads = AdsManager::GetInstance())
        ads->WatchRewardedAd(AdsManager::kRewardedPlacement, finished, failedToStart, failedToWatch);
    else
        failedToStart();
}

void DialogRestartGame::AdFinished() {
    LogEvent("Fail_Continue_");
    ContinueLevel();
}

void DialogRestartGame::ContinueLevel() {
    Unregister();
    // All of this happens behind the cover. The fail scene goes first, then the player recovers
    // and the controls return, and after that the main fader opens and the game camera and music
    // resume.
    CoverThen([] {
        if (LevelManager* levels = LevelManager::GetInstance())
            levels->UnloadFailScene();
        else
            SceneManager::UnloadSceneAsync("LevelFail");
        if (PlayerMove* player = PlayerMove::GetInstance())
            if (auto* health = player->gameObject()->GetComponent<PlayerHealth>()) health->RecoverFromFail();
        if (ControlRig* rig = ControlRig::GetInstance()) rig->EnableButtons(true);
        if (Fader* main = Fader::GetInstance()) main->FadeOut();
        if (CameraManager* camera = CameraManager::GetInstance()) camera->EnableGameCamera(true);
        if (MusicManager* music = MusicManager::GetInstance()) music->PlayLoop();
    });
}
