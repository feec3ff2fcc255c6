#pragma once
// The mobile ads SDK as the game uses it: one request configuration for the
// whole app (the child-directed tag), initialisation with the adapters'
// status, and full-screen advertisements (rewarded and interstitial) that
// load for an ad unit and show once. A phone build puts the vendor's SDK
// behind this; the desktop and headless stand-ins are StandInAds.
#include <functional>
#include <map>
#include <memory>
#include <string>

enum class ChildDirectedTreatment { Unspecified, True, False };

struct AdsRequestConfiguration {
    ChildDirectedTreatment tagForChildDirectedTreatment = ChildDirectedTreatment::Unspecified;
    std::string maxAdContentRating;  // "G": suitable for all audiences
};

struct AdRequest {
    std::map<std::string, std::string> extras;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState state = AdapterState::NotReady;
    std::string description;
};
using AdapterStatusMap = std::map<std::string, AdapterStatus>;

enum class AdKind { Rewarded, Interstitial };

// One advertisement. Its events are raised on the SDK's own thread, never on
// the engine's; set the handlers before Load.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual AdKind Kind() const = 0;
    virtual const std::string& AdUnitId() const = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Main thread. Shows the loaded advertisement full-screen; a failure
    // comes back as OnAdFailedToShow.
    virtual void Show() = 0;
    // What the ad network answered, as text (for the log).
    virtual std::string ResponseInfo() const = 0;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& error)> OnAdFailedToLoad;
    std::function<void()> OnUserEarnedReward;  // rewarded only: watched to the end
    std::function<void()> OnAdClosed;
    std::function<void(const std::string& error)> OnAdFailedToShow;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual void SetRequestConfiguration(const AdsRequestConfiguration& configuration) = 0;
    // The completion runs on the SDK's thread.
    virtual void Initialize(std::function<void(const AdapterStatusMap&)> onComplete) = 0;
    virtual std::shared_ptr<FullScreenAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<FullScreenAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
};
