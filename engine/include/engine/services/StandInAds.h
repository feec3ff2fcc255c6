#pragma once
// The ads SDK's stand-in: advertisements load after a latency and can fail to load (no fill) or to show, as
// chosen, so every path of the game can be run; shown, they are put up by a presenter (the canvas card, or a
// headless viewer) with a countdown, and earn their reward only once watched to the end. Every event is
// raised on the SDK's own thread. The latency is counted on the engine's clock (unscaled), so a headless run,
// which runs far faster than real time, sees the same loads at the same frames as a windowed one.
//
// It serves children only: a request made while the app's configuration is
// not tagged child-directed is refused (and logged). Every request is
// recorded, extras and tags included, for tests to read.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/AdPresenter.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/ServiceWorker.h"

enum class AdFill {
    Fill,    // every request is filled
    NoFill,  // nothing ever loads
    Fail,    // loads, then fails to show
};
// "fill", "nofill" or "fail"; false for anything else.
bool ParseAdFill(const std::string& text, AdFill& out);

struct StandInAdsOptions {
    AdFill fill = AdFill::Fill;
    float loadLatencySeconds = 0.3f;
    float rewardedSeconds = 5.0f;      // to watch before the reward
    float interstitialSeconds = 5.0f;  // the countdown of an interstitial
};

struct AdRequestRecord {
    AdKind kind = AdKind::Rewarded;
    std::string adUnitId;
    std::map<std::string, std::string> extras;
    ChildDirectedTreatment childDirected = ChildDirectedTreatment::Unspecified;
    std::string maxAdContentRating;
    bool refused = false;  // not tagged child-directed
};

class StandInAds : public AdsSdk {
public:
    StandInAds(StandInAdsOptions options, std::unique_ptr<AdPresenter> presenter);
    ~StandInAds() override;

    void SetRequestConfiguration(const AdsRequestConfiguration& configuration) override;
    void Initialize(std::function<void(const AdapterStatusMap&)> onComplete) override;
    std::shared_ptr<FullScreenAd> CreateRewardedAd(const std::string& adUnitId) override;
    std::shared_ptr<FullScreenAd> CreateInterstitialAd(const std::string& adUnitId) override;

    // Main thread, once a frame: counts down the loads and runs the
    // advertisement on screen.
    void Update(float unscaledDeltaTime);

    void SetFill(AdFill fill);
    AdFill Fill() const;
    const StandInAdsOptions& Options() const { return m_Options; }
    AdsRequestConfiguration RequestConfiguration() const;
    std::vector<AdRequestRecord> Requests() const;
    bool Showing() const { return m_OnScreen != nullptr; }
    AdPresenter& Presenter() { return *m_Presenter; }
    // Waits until the SDK's thread has raised everything that fell due (tests).
    bool WaitIdle() { return m_Worker.WaitIdle(); }

private:
    class Ad;
    friend class Ad;
    void Load(const std::shared_ptr<Ad>& ad, const AdRequest& request);
    void Show(const std::shared_ptr<Ad>& ad);
    std::shared_ptr<FullScreenAd> Create(AdKind kind, const std::string& adUnitId);
    // Runs `work` on the SDK's thread once `seconds` of the engine's clock have passed.
    void After(float seconds, std::function<void()> work);

    struct Timer {
        float left;
        std::function<void()> work;
    };

    StandInAdsOptions m_Options;
    std::unique_ptr<AdPresenter> m_Presenter;
    mutable std::mutex m_Mutex;
    AdsRequestConfiguration m_Configuration;
    std::vector<AdRequestRecord> m_Requests;
    std::shared_ptr<Ad> m_OnScreen;
    float m_Watched = 0.0f;
    bool m_Rewarded = false;
    int m_NextResponse = 1;
    std::vector<Timer> m_Timers;
    ServiceWorker m_Worker;  // last: it stops first
};
