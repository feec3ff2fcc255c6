#pragma once
// The game's only contact with the ads SDK: a rewarded advertisement (the
// price of continuing a failed level) and an interstitial between levels.
// Every request is tagged as directed at children. When no rewarded
// advertisement is ready the cross-promotion video takes its place. The
// SDK raises its events on its own thread; they are handed to the main
// thread (drained once a frame) before the handlers run. No full-screen
// advertisement is put up unless a level scene is the active scene, and only
// one is on screen at a time.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class AdsSdk;
class FullScreenAd;
class MainThreadQueue;

class AdsManager : public Component {
public:
    static inline Ref<AdsManager> m_Instance;
    static AdsManager* GetInstance();

    static constexpr const char* kRewardedPlacement = "RewardAfterFail";

    Callback m_OnAdComplete;
    Callback m_OnFailedToStart;
    Callback m_OnFailedToWatch;
    std::string m_PlacementID;
    std::shared_ptr<FullScreenAd> m_RewardedAdAfterFail;
    std::shared_ptr<FullScreenAd> m_Interstitial;
    // Interstitial ad unit identifiers by level number - 1. Set in the scene,
    // else taken from the ad settings.
    std::vector<std::string> m_InterstitialIds;
    // The ad settings asset (content/data): the rewarded ad unit identifier
    // and the interstitial identifiers.
    std::string m_AdSettings = "AdSettings";

    AdsManager();
    ~AdsManager() override;
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void InitAds();
    void CreateRewardedAd();
    void CreateInterstitialAd(int placementid);
    void WatchRewardedAd(const std::string& placementID, Callback OnComplete, Callback OnFailedToStart,
                         Callback OnFailedToWatch);
    void WatchInterstitialAd(const std::string& placementID, Callback OnComplete, Callback OnFailedToStart,
                             Callback OnFailedToWatch);
    void OnAdFinished();
    void OnAdClosed();
    void OnAdFailedToShow(const std::string& error);

    const std::string& RewardedAdUnitId() const { return m_RewardedAdUnitId; }
    // True while an advertisement or the promotion in its place is up.
    bool AdOnScreen() const;
    // True when a level scene ("Level" and its number) is the active scene.
    static bool InLevel();

private:
    AdsSdk* Sdk() const;
    void Attach(const std::shared_ptr<FullScreenAd>& ad, bool rewarded);
    void LogEvent(const std::string& event) const;
    // False, having said why, when no full-screen advertisement may start now
    // (one is up already, or no level is being played).
    bool MayShow(const Callback& OnFailedToStart);
    // Stores the show's callbacks and placement, then shows `ad`.
    void Show(FullScreenAd& ad, const std::string& placementID, Callback OnComplete, Callback OnFailedToStart,
              Callback OnFailedToWatch);

    std::string m_RewardedAdUnitId;
    std::shared_ptr<MainThreadQueue> m_MainThread;
    bool m_ShowingAd = false;
};
