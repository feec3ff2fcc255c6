#include "game/flow/LevelStartManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/audio/MusicManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ConfigManager.h"

HH_COMPONENT(LevelStartManager);

void LevelStartManager::OnStart() {
    // The number is class-wide: the level manager that set it lives in the
    // start-up scene, or the level opened directly took it from its name.
    const int n = LevelManager::m_LevelIndex;
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogEvent(StartEvent(n));
    if (MusicManager* music = MusicManager::GetInstance()) music->PlayLoop();
    // Without a configuration there is no permission to show anything.
    ConfigManager* config = ConfigManager::GetInstance();
    const std::string level = LevelName(n);
    if (!config || !config->CanWatchAdOnLevel(level)) return;
    Log::Info("loadig ad " + level, this);
    if (AdsManager* ads = AdsManager::GetInstance()) ads->CreateInterstitialAd(n - 1);
}

void LevelStartManager::OnDestroy() {
    // The cached manager only: at the end of a run it may be gone already,
    // and then there is no table to clean.
    if (BackButtonManager* back = BackButtonManager::m_Instance.Get()) back->Unregister(this);
}
