#pragma once
// The phone services of a run, behind their interfaces: advertisements,
// remote configuration, the store review and link opening. A windowed run
// gets the desktop's stand-ins (cards on the canvas, SDL for links, files
// and https for the configuration); a headless run gets viewers that act
// alone, links that are only noted, and no network. A phone build makes its
// vendors' SDKs here instead. The settings come from content/data/
// Services.json; the command line may name the ad fill and the
// configuration source. Once a frame, after the components' frame work, the
// stand-ins run what they show.
#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"

class AdsSdk;
class RemoteConfigService;
class StoreReviewService;
class UrlOpener;
class StandInAds;
class StandInStoreReview;

struct ServicesConfig {
    bool headless = true;
    std::string adFill;              // "fill", "nofill", "fail"; empty: the settings
    std::string remoteConfigSource;  // a file or an https address; empty: the settings
};

class ServicesSystem : public EngineSystem {
public:
    explicit ServicesSystem(ServicesConfig config = {});
    ~ServicesSystem() override;
    void AfterFrame() override;

    // The running engine's, or null when it has none.
    static ServicesSystem* Current();

    AdsSdk& Ads() { return *m_Ads; }
    RemoteConfigService& RemoteConfig() { return *m_RemoteConfig; }
    StoreReviewService& Review() { return *m_Review; }
    UrlOpener& Urls() { return *m_Urls; }
    // The stand-ins, when those are what runs (tests).
    StandInAds* AdsStandIn() const { return m_AdsStandIn; }
    StandInStoreReview* ReviewStandIn() const { return m_ReviewStandIn; }
    const ServicesConfig& Config() const { return m_Config; }

    // Replacements (tests).
    void SetRemoteConfig(std::unique_ptr<RemoteConfigService> service);
    void SetAds(std::unique_ptr<AdsSdk> service);

private:
    ServicesConfig m_Config;
    std::unique_ptr<UrlOpener> m_Urls;
    std::unique_ptr<StoreReviewService> m_Review;
    std::unique_ptr<AdsSdk> m_Ads;
    std::unique_ptr<RemoteConfigService> m_RemoteConfig;
    StandInAds* m_AdsStandIn = nullptr;
    StandInStoreReview* m_ReviewStandIn = nullptr;
};
