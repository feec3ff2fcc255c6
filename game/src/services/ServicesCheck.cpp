/*
 * Exercises rewarded ads unattended: it loads a level, then asks for an ad m_Times times, pausing
 * m_Delay seconds before each and logging how it ended. The object outlives the scene change, so
 * the routine goes on in the loaded level.
 */
#include "game/services/ServicesCheck.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "game/services/AdsManager.h"

HH_COMPONENT(ServicesCheck)
    .Field("m_Level", &ServicesCheck::m_Level)
    .Field("m_Delay", &ServicesCheck::m_Delay)
    .Field("m_Placement", &ServicesCheck::m_Placement)
    .Field("m_Times", &ServicesCheck::m_Times);

void ServicesCheck::OnCreate() { DontDestroyOnLoad(gameObject()); }

void ServicesCheck::OnStart() { StartRoutine(Run()); }

Routine ServicesCheck::Run() {
    SceneManager::LoadScene(m_Level);
    co_await NextFrame{};
    for (int i = 0; i < m_Times; ++i) {
        co_await WaitSeconds{m_Delay};
        AdsManager* ads = AdsManager::GetInstance();
        if (!ads) {
            Log::Error("Services check: no ads manager", this);
            co_return;
        }
        Log::Info("Services check: asking for " + m_Placement, this);
        // Reset before the request, since an answer that came during the call would otherwise be
        // wiped and the wait below would not end.
        m_Ended = false;
        // A rewarded close runs both the reward and the closed step: the
        // first to come ends this round.
        Ref<ServicesCheck> self(this);
        // Builds one handler per outcome, differing only in the logged words. Each holds a Ref, so
        // an answer that arrives after this component is gone is logged and nothing more.
        auto end = [self](const char* what) {
            return [self, what] {
                Log::Info(std::string("Services check: ") + what);
                if (ServicesCheck* c = self.Get()) c->m_Ended = true;
            };
        };
        ads->WatchRewardedAd(m_Placement, end("the reward was granted"), end("nothing to show"),
                             end("closed without the reward"));
        while (!m_Ended) co_await NextFrame{};
    }
}
