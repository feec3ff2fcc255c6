#include "engine/services/ServicesSystem.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/services/AdCard.h"
#include "engine/services/HeadlessAdViewer.h"
#include "engine/services/HeadlessReviewViewer.h"
#include "engine/services/HeadlessUrlOpener.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "engine/services/ReviewCard.h"
#include "engine/services/SdlUrlOpener.h"
#include "engine/services/StandInAds.h"
#include "engine/services/StandInStoreReview.h"

namespace {
// A member of the settings, or the fallback when it is missing or of
// another type (logged: the settings are ours, a slip should show).
template <class T>
T Setting(const Json& section, const char* key, T fallback) {
    if (!section.is_object() || !section.contains(key)) return fallback;
    try {
        // Number types convert into each other, so a plain 2 serves for a float; the string "2"
        // throws and gives the fallback.
        return section.at(key).get<T>();
    } catch (const Json::exception&) {
        Log::Error(std::string("Services.json: '") + key + "' has the wrong type; the default is used");
        return fallback;
    }
}
}  // namespace

ServicesSystem* ServicesSystem::Current() {
    // Callers must be ready for null, which they get while no engine exists.
    return Engine::Exists() ? Engine::Get().GetSystem<ServicesSystem>() : nullptr;
}

ServicesSystem::ServicesSystem(ServicesConfig config) : m_Config(std::move(config)) {
    // No settings file (a test's own content folder): the defaults serve.
    std::string error;
    // Looking for the file first keeps a missing one from being logged as an error.
    const Json* loaded = Assets::Exists("data/Services.json") ? Assets::LoadData("Services", error) : nullptr;
    if (!loaded && !error.empty()) Log::Error("The service settings cannot be read: " + error);
    // Static because the references below may all point to it, and they must stay valid through
    // the constructor.
    static const Json kEmpty = Json::object();
    const Json& settings = loaded && loaded->is_object() ? *loaded : kEmpty;
    // The member is tested first because operator[] on a const Json must not be given a missing
    // key.
    const Json& ads = settings.contains("ads") ? settings["ads"] : kEmpty;
    const Json& review = settings.contains("review") ? settings["review"] : kEmpty;
    const Json& remote = settings.contains("remoteConfig") ? settings["remoteConfig"] : kEmpty;

    // Links.
    UrlPolicy policy(Setting<std::vector<std::string>>(settings, "allowedHosts", {}));
    if (m_Config.headless)
        m_Urls = std::make_unique<HeadlessUrlOpener>(policy);
    else
        m_Urls = std::make_unique<SdlUrlOpener>(policy);

    // The store review.
    StandInReviewOptions reviewOptions;
    // The option's own default is passed as the fallback, so a missing setting leaves it
    // unchanged. The other options below work the same way.
    reviewOptions.requestSeconds = Setting<float>(review, "requestSeconds", reviewOptions.requestSeconds);
    std::string mode = Setting<std::string>(review, "mode", "ok");
    if (!ParseReviewMode(mode, reviewOptions.mode))
        Log::Error("Services.json: unknown review mode '" + mode + "'");
    std::unique_ptr<ReviewPresenter> reviewPresenter;
    if (m_Config.headless)
        reviewPresenter =
            std::make_unique<HeadlessReviewViewer>(Setting<float>(review, "headlessSeconds", 1.0f));
    else
        reviewPresenter = std::make_unique<ReviewCard>();
    auto reviewService = std::make_unique<StandInStoreReview>(reviewOptions, std::move(reviewPresenter));
    // Taken before the move, which leaves reviewService empty. The object itself stays where it
    // is, so the pointer remains good while m_Review owns it.
    m_ReviewStandIn = reviewService.get();
    m_Review = std::move(reviewService);

    // Advertisements.
    StandInAdsOptions adOptions;
    adOptions.loadLatencySeconds = Setting<float>(ads, "loadLatencySeconds", adOptions.loadLatencySeconds);
    adOptions.rewardedSeconds = Setting<float>(ads, "rewardedSeconds", adOptions.rewardedSeconds);
    adOptions.interstitialSeconds = Setting<float>(ads, "interstitialSeconds", adOptions.interstitialSeconds);
    // A fill given in the config wins over the one in the settings file.
    std::string fill = m_Config.adFill.empty() ? Setting<std::string>(ads, "fill", "fill") : m_Config.adFill;
    // ParseAdFill does not touch the option on an unknown word, so the default fill stays after
    // the error is logged.
    if (!ParseAdFill(fill, adOptions.fill))
        Log::Error("Unknown ad fill '" + fill + "' (fill, nofill or fail)");
    std::unique_ptr<AdPresenter> adPresenter;
    if (m_Config.headless)
        adPresenter = std::make_unique<HeadlessAdViewer>();
    else
        adPresenter = std::make_unique<AdCard>();
    auto adService = std::make_unique<StandInAds>(adOptions, std::move(adPresenter));
    m_AdsStandIn = adService.get();
    m_Ads = std::move(adService);

    // Remote configuration: the command line, else the stored setting, else the file.
    RemoteConfigOptions remoteOptions;
    // An empty string counts as not set at each step. If all three are empty, a fetch reports that
    // no source is set.
    remoteOptions.source = m_Config.remoteConfigSource;
    if (remoteOptions.source.empty()) remoteOptions.source = Settings::GetString("RemoteConfigSource");
    if (remoteOptions.source.empty()) remoteOptions.source = Setting<std::string>(remote, "source", "");
    remoteOptions.cachePath = Settings::DataDir() + "/remote_config.json";
    // A headless run can still read its configuration from a file, but an address is refused.
    remoteOptions.allowNetwork = !m_Config.headless;
    remoteOptions.http.connectTimeoutMs =
        Setting<long>(remote, "connectTimeoutMs", remoteOptions.http.connectTimeoutMs);
    remoteOptions.http.totalTimeoutMs = Setting<long>(remote, "timeoutMs", remoteOptions.http.totalTimeoutMs);
    // The constructor of RemoteConfigStandIn copies this limit to its HTTP options, so it need not
    // be set there.
    remoteOptions.limits.maxBytes = Setting<std::size_t>(remote, "maxBytes", remoteOptions.limits.maxBytes);
    m_RemoteConfig = std::make_unique<RemoteConfigStandIn>(remoteOptions);
}

ServicesSystem::~ServicesSystem() = default;

void ServicesSystem::SetRemoteConfig(std::unique_ptr<RemoteConfigService> service) {
    // Null is ignored, so the service made in the constructor stays and m_RemoteConfig is never
    // emptied here.
    if (service) m_RemoteConfig = std::move(service);
}

void ServicesSystem::SetAds(std::unique_ptr<AdsSdk> service) {
    if (!service) return;
    // This destroys the earlier service, so m_AdsStandIn must be set anew right after it, before
    // anything uses the old pointer.
    m_Ads = std::move(service);
    m_AdsStandIn = dynamic_cast<StandInAds*>(m_Ads.get());
}

void ServicesSystem::AfterFrame() {
    float dt = Time::unscaledDeltaTime();
    if (m_AdsStandIn) {
        // Update comes first because it posts the frame's events to the worker; the headless wait
        // below then covers them.
        m_AdsStandIn->Update(dt);
        // Headless runs must replay the same: an event the worker raised in
        // this frame reaches the main thread's queue before the next frame,
        // however busy the machine is.
        if (m_Config.headless && !m_AdsStandIn->WaitIdle())
            Log::Warning("Ads: the service worker did not finish within its time limit");
    }
    if (m_ReviewStandIn) m_ReviewStandIn->Update(dt);
}
