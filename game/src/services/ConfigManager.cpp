/*
 * Holds the configuration that decides, level by level, whether an ad or a review prompt may
 * appear. OnCreate puts the default file in place, then Init waits for the analytics services and
 * fetches the remote value, which Complete parses and stores. A change never edits the current
 * ConfigData but stores a new constant one in a shared store. A remote text that cannot be read
 * leaves the configuration in use as it is.
 */
#include "game/services/ConfigManager.h"

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServicesSystem.h"
#include "game/services/AnalyticsManager.h"

namespace {
// The value check, the defaults and the read in Complete all have to use this same name.
constexpr const char* kKey = "ConfigData";
}

HH_COMPONENT(ConfigManager)
    .Field("m_DefaultData", &ConfigManager::m_DefaultData)
    .Property(
        "m_Data",
        [](ConfigManager& m, const Json& j) {
            std::string error;
            auto data = ConfigData::FromJson(j, error);
            if (!data) throw LoadError(error);
            m.SetData(std::move(*data));
        },
        [](const ConfigManager& m) { return m.Data()->ToJson(); });

ConfigManager* ConfigManager::GetInstance() { return GetInstanceOf(m_Instance); }

std::shared_ptr<const ConfigData> ConfigManager::Data() const { return m_Store->data.load(); }

void ConfigManager::SetData(ConfigData data) {
    m_Store->data.store(std::make_shared<const ConfigData>(std::move(data)));
    // Tells OnCreate that a configuration was given explicitly.
    m_DataSet = true;
}

void ConfigManager::OnCreate() {
    DontDestroyOnLoad(gameObject());
    std::optional<std::string> text = ReadTextFile(Assets::Path(m_DefaultData));
    std::string error;
    std::optional<ConfigData> defaults;
    if (!text)
        error = "the file is missing";
    else
        defaults = ConfigData::Parse(*text, error);
    if (!defaults) {
        // Nothing is allowed until a good value arrives: no ads, no prompt.
        Log::Error("The default configuration " + m_DefaultData + " cannot be read: " + error, this);
        // An empty configuration written by ToJson, so Init still has a default text to register
        // that Parse accepts.
        m_DefaultText = ConfigData{}.ToJson().dump();
        return;
    }
    m_DefaultText = *text;
    // A configuration set before this point wins over the file, whose text is still kept as the
    // default for the remote service.
    if (!m_DataSet) m_Store->data.store(std::make_shared<const ConfigData>(std::move(*defaults)));
}

void ConfigManager::OnStart() { StartRoutine(Init()); }

Routine ConfigManager::Init() {
    while (SceneManager::GetActiveSceneName() == "Preloader") co_await NextFrame{};
    for (;;) {
        // Looked up again each frame, as the manager may not exist yet. There is no time limit:
        // until the services are available nothing is fetched and the configuration in use stays.
        AnalyticsManager* analytics = AnalyticsManager::GetInstance();
        if (analytics && analytics->ServicesInitialized()) break;
        co_await NextFrame{};
    }
    ServicesSystem* services = ServicesSystem::Current();
    if (!services) {
        Log::Warning("No remote configuration service runs; the configuration in use is kept", this);
        co_return;
    }
    RemoteConfigService& remote = services->RemoteConfig();
    // A fetched value the game cannot read never replaces one it can.
    remote.SetValueCheck(kKey, [](const std::string& value) {
        std::string error;
        // Gives back no text for a value that parses, and the parser's error for one that does
        // not.
        return ConfigData::Parse(value, error) ? std::string() : error;
    });
    remote.SetDefaults({{kKey, m_DefaultText}});
    m_StartedFetch = true;
    // The callback holds the store and not this, so a fetch that ends after the manager has gone
    // still has a place to write to. The service is held by reference only and has to exist when
    // the callback runs.
    std::shared_ptr<Store> store = m_Store;
    remote.FetchAsync([store, &remote](const RemoteConfigFetchResult&) { Complete(*store, remote); });
}

void ConfigManager::FetchComplete(const RemoteConfigFetchResult&) {
    if (ServicesSystem* services = ServicesSystem::Current()) Complete(*m_Store, services->RemoteConfig());
}

// Works only on what it is given, so it needs no living manager; the fetch callback and
// FetchComplete share it.
void ConfigManager::Complete(Store& store, const RemoteConfigService& service) {
    std::string error;
    std::optional<ConfigData> data = ConfigData::Parse(service.GetString(kKey), error);
    if (!data) {
        Log::Error("ConfigData cannot be read: " + error + "; the configuration in use is kept");
        return;
    }
    store.data.store(std::make_shared<const ConfigData>(std::move(*data)));
}

// Needs an entry for the level with ShowAd exactly 1: a 0, a 2 or a level that is not listed all
// mean no. CanShowReview applies the same rule to ShowReview.
bool ConfigManager::CanWatchAdOnLevel(const std::string& level) const {
    const LevelAdsData* e = Data()->Find(level);
    return e && e->ShowAd == 1;
}

bool ConfigManager::CanShowReview(const std::string& level) const {
    const LevelAdsData* e = Data()->Find(level);
    return e && e->ShowReview == 1;
}
