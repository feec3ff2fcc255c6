/*
 * Loads and shows full-screen advertisements and tells the caller through callbacks how it went. A
 * Watch call passes MayShow, then Show keeps the callbacks and the placement name for the one ad
 * on screen. The SDK's events come back through the handlers set by Attach, wait in the
 * main-thread queue until OnFrame drains it, and end in OnAdFinished, OnAdClosed or
 * OnAdFailedToShow. A rewarded request without a loaded ad falls back to CrossPromoteBundleVideo.
 * InitAds loads the first rewarded ad, while an interstitial is loaded only by
 * CreateInterstitialAd.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicesSystem.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrossPromoteBundleVideo.h"

HH_COMPONENT(AdsManager)
    .Field("m_InterstitialIds", &AdsManager::m_InterstitialIds)
    .Field("m_AdSettings", &AdsManager::m_AdSettings);

AdsManager* AdsManager::GetInstance() { return GetInstanceOf(m_Instance); }

// Shared, so that Attach can give the SDK's handlers a weak pointer that simply fails to lock once
// the queue is gone.
AdsManager::AdsManager() : m_MainThread(std::make_shared<MainThreadQueue>()) {}
AdsManager::~AdsManager() = default;

// True for "Level" followed by digits only: "Level12" passes, while "Level" alone and "Level2b" do
// not. The 5 is the length of that word, and rfind from position 0 tests just the start of the
// name.
bool AdsManager::InLevel() {
    std::string scene = SceneManager::GetActiveSceneName();
    if (scene.rfind("Level", 0) != 0 || scene.size() == 5) return false;
    for (std::size_t i = 5; i < scene.size(); ++i)
        if (scene[i] < '0' || scene[i] > '9') return false;
    return true;
}

// Null when no services run, so each caller has to check before it uses the result.
AdsSdk* AdsManager::Sdk() const {
    ServicesSystem* services = ServicesSystem::Current();
    return services ? &services->Ads() : nullptr;
}

void AdsManager::LogEvent(const std::string& event) const {
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogEvent(event);
}

void AdsManager::OnCreate() {
    m_Instance = this;
    DontDestroyOnLoad(gameObject());
    std::string error;
    const Json* settings = Assets::LoadData(m_AdSettings, error);
    try {
        // Thrown so that a file that did not load and a member that is missing or mistyped end in
        // the same message. The manager carries on afterwards with whatever ids it has.
        if (!settings) throw std::runtime_error(error);
        m_RewardedAdUnitId = settings->at("rewardedAdUnitId").get<std::string>();
        // Ids already set on the component win over those in the settings file.
        if (m_InterstitialIds.empty())
            m_InterstitialIds = settings->at("interstitialAdUnitIds").get<std::vector<std::string>>();
    } catch (const std::exception& e) {
        Log::Error("The ad settings " + m_AdSettings + " cannot be read: " + e.what(), this);
    }
}

void AdsManager::OnStart() { InitAds(); }

// Handlers posted from the SDK's thread run here, so an ad event takes effect only when a frame
// comes round.
void AdsManager::OnFrame() { m_MainThread->Drain(); }

void AdsManager::InitAds() {
    AdsSdk* sdk = Sdk();
    if (!sdk) {
        Log::Warning("No ads SDK runs; no advertisement will be shown", this);
        return;
    }
    // Handed over before Initialize and before the first load, so the rewarded ad requested below
    // already falls under the child-directed tag and the content rating.
    AdsRequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = ChildDirectedTreatment::True;
    configuration.maxAdContentRating = "G";
    sdk->SetRequestConfiguration(configuration);
    // The callback captures nothing, so it does not matter whether the manager still exists when
    // it runs.
    sdk->Initialize([](const AdapterStatusMap& adapters) {
        for (auto& [name, status] : adapters) {
            if (status.state != AdapterState::Ready)
                Log::Info("Adapter: " + name + " not ready.");
            else
                Log::Info("Adapter: " + name + " is initialized.");
        }
    });
    CreateRewardedAd();
}

void AdsManager::Attach(const std::shared_ptr<FullScreenAd>& ad, bool rewarded) {
    // Raised on the SDK's thread: each handler is posted to the main thread,
    // where the manager (if it still exists) runs it.
    std::weak_ptr<MainThreadQueue> queue = m_MainThread;
    Ref<AdsManager> self(this);
    auto post = [queue, self](std::function<void(AdsManager&)> handler) {
        // An event that arrives after the queue has gone is dropped here; one that was queued
        // earlier is stopped by the test of self on the main thread.
        if (auto q = queue.lock())
            q->Post([self, handler] {
                if (AdsManager* m = self.Get()) handler(*m);
            });
    };
    // Only a rewarded ad can lead to OnAdFinished; an interstitial ends in OnAdClosed or
    // OnAdFailedToShow.
    if (rewarded) ad->OnUserEarnedReward = [post] { post([](AdsManager& m) { m.OnAdFinished(); }); };
    ad->OnAdClosed = [post] { post([](AdsManager& m) { m.OnAdClosed(); }); };
    ad->OnAdFailedToShow = [post](const std::string& error) {
        post([error](AdsManager& m) { m.OnAdFailedToShow(error); });
    };
}

void AdsManager::CreateRewardedAd() {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    m_RewardedAdAfterFail = sdk->CreateRewardedAd(m_RewardedAdUnitId);
    // The handlers are attached before Load, so they are in place before the ad can raise
    // anything.
    Attach(m_RewardedAdAfterFail, true);
    AdRequest request;
    request.extras["rdp"] = "1";
    m_RewardedAdAfterFail->Load(request);
}

void AdsManager::CreateInterstitialAd(int placementid) {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    // This number is an index into m_InterstitialIds, unlike the placementID text of the Watch
    // methods, which only names the placement in the logged events.
    if (placementid < 0 || placementid >= static_cast<int>(m_InterstitialIds.size())) {
        Log::Error("No interstitial ad unit for index " + std::to_string(placementid), this);
        return;
    }
    m_Interstitial = sdk->CreateInterstitialAd(m_InterstitialIds[static_cast<std::size_t>(placementid)]);
    Attach(m_Interstitial, false);
    AdRequest request;
    request.extras["rdp"] = "1";
    m_Interstitial->Load(request);
}

// Two sources have to be asked: m_ShowingAd covers the SDK's ads, while the cross-promotion video
// does not go through Show and keeps its own state.
bool AdsManager::AdOnScreen() const {
    if (m_ShowingAd) return true;
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    return promo && promo->IsRunning();
}

// On false the caller has to return without calling OnFailedToStart itself: outside a level it has
// been called here already, and while another ad is up it is left out.
bool AdsManager::MayShow(const Callback& OnFailedToStart) {
    if (AdOnScreen()) {
        // A second tap while one is up: the first show's callbacks stand.
        Log::Info("An advertisement is already on screen", this);
        return false;
    }
    if (!InLevel()) {
        Log::Warning("No full-screen advertisement outside a level", this);
        if (OnFailedToStart) OnFailedToStart();
        return false;
    }
    return true;
}

// Everything the event handlers read is set before ad.Show(), because events may follow from then
// on. Callbacks left over from an earlier show, such as its OnFailedToStart after a good start,
// are replaced here.
void AdsManager::Show(FullScreenAd& ad, const std::string& placementID, Callback OnComplete,
                      Callback OnFailedToStart, Callback OnFailedToWatch) {
    m_OnAdComplete = std::move(OnComplete);
    m_OnFailedToStart = std::move(OnFailedToStart);
    m_OnFailedToWatch = std::move(OnFailedToWatch);
    m_PlacementID = placementID;
    m_ShowingAd = true;
    ad.Show();
    LogEvent("Ad_Sh_" + placementID);
}

void AdsManager::WatchRewardedAd(const std::string& placementID, Callback OnComplete,
                                 Callback OnFailedToStart, Callback OnFailedToWatch) {
    Log::Info(
        "Reward ad: " + (m_RewardedAdAfterFail ? m_RewardedAdAfterFail->ResponseInfo() : std::string("none")),
        this);
    if (!MayShow(OnFailedToStart)) return;
    if (m_RewardedAdAfterFail && m_RewardedAdAfterFail->IsLoaded()) {
        Show(*m_RewardedAdAfterFail, placementID, std::move(OnComplete), std::move(OnFailedToStart),
             std::move(OnFailedToWatch));
        return;
    }
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    // LoadAd comes first, and IsAllLoaded is asked only if it succeeds. The finish action has to
    // be set before InitVideo starts the video.
    if (promo && promo->LoadAd() && promo->IsAllLoaded()) {
        promo->SetFinishAction(std::move(OnComplete), std::move(OnFailedToWatch));
        promo->InitVideo();
        return;
    }
    // Still intact here, since the callbacks are moved only in the branches that have returned.
    if (OnFailedToStart) OnFailedToStart();
}

void AdsManager::WatchInterstitialAd(const std::string& placementID, Callback OnComplete,
                                     Callback OnFailedToStart, Callback OnFailedToWatch) {
    Log::Info("Watch " + placementID, this);
    if (!MayShow(OnFailedToStart)) return;
    if (m_Interstitial && m_Interstitial->IsLoaded()) {
        Show(*m_Interstitial, placementID, std::move(OnComplete), std::move(OnFailedToStart),
             std::move(OnFailedToWatch));
        return;
    }
    if (OnFailedToStart) OnFailedToStart();
}

void AdsManager::OnAdFinished() {
    LogEvent("Ad_OK_" + m_PlacementID);
    if (m_OnAdComplete) {
        // Taken out and cleared before the call, so a second reward event cannot run the same
        // action twice.
        Callback action = std::move(m_OnAdComplete);
        m_OnAdComplete = nullptr;
        action();
    }
}

void AdsManager::OnAdClosed() {
    m_ShowingAd = false;
    LogEvent("Ad_Sk_" + m_PlacementID);
    if (m_OnFailedToWatch) {
        // By now m_ShowingAd is false, so the action may start another ad. Emptying the member
        // first keeps this code from wiping the callbacks that new show stores.
        Callback action = std::move(m_OnFailedToWatch);
        m_OnFailedToWatch = nullptr;
        action();
    }
    // Gets a fresh rewarded ad loading for a later request; this also happens when an interstitial
    // closes.
    CreateRewardedAd();
}

void AdsManager::OnAdFailedToShow(const std::string& error) {
    // Without this AdOnScreen would stay true and MayShow would refuse the shows that follow.
    m_ShowingAd = false;
    Log::Info("Ad failed to show: " + error, this);
    LogEvent("Ad_F_" + m_PlacementID);
    if (m_OnFailedToStart) {
        Callback action = std::move(m_OnFailedToStart);
        m_OnFailedToStart = nullptr;
        action();
    }
}
