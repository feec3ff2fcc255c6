#include "game/services/ServicesCheck.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "game/services/AdsManager.h"

HH_COMPONENT(ServicesCheck)
    .Field("m_Level", &ServicesCheck::m_Level)
    .Field("m_Delay", &ServicesCheck::m_Delay)
    .Field("m_Placement", &ServicesCheck::m_Placement);

void ServicesCheck::OnCreate() { DontDestroyOnLoad(gameObject()); }

void ServicesCheck::OnStart() { StartRoutine(Run()); }

Routine ServicesCheck::Run() {
    SceneManager::LoadScene(m_Level);
    co_await NextFrame{};
    co_await WaitSeconds{m_Delay};
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) {
        Log::Error("Services check: no ads manager", this);
        co_return;
    }
    Log::Info("Services check: asking for " + m_Placement, this);
    ads->WatchRewardedAd(
        m_Placement, [] { Log::Info("Services check: the reward was granted"); },
        [] { Log::Info("Services check: nothing to show"); },
        [] { Log::Info("Services check: closed without the reward"); });
}
