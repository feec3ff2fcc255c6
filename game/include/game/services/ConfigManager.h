#pragma once
// Holds the per-level configuration that a server may change without a new
// release: whether an advertisement may be shown on a level and whether the
// review prompt may follow it. It starts with the values set on the
// component (or, when the scene sets none, those of its default asset) and
// starts its fetch once the app has left "Preloader" and the analytics
// services are ready. The fetch ends on the service's thread, which only
// replaces the configuration in one store; readers see the old record or
// the new one. A value that cannot be read keeps the configuration in use.
#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/services/ConfigData.h"

class RemoteConfigService;
struct RemoteConfigFetchResult;

class ConfigManager : public Component {
public:
    static inline Ref<ConfigManager> m_Instance;
    static ConfigManager* GetInstance();

    // The default of "ConfigData": a JSON text asset under the content folder.
    std::string m_DefaultData = "data/ConfigData.json";

    void OnCreate() override;
    void OnStart() override;

    bool CanWatchAdOnLevel(const std::string& level) const;
    bool CanShowReview(const std::string& level) const;
    // Reads the service's current "ConfigData" and makes it the configuration.
    void FetchComplete(const RemoteConfigFetchResult& fetchTask);

    // The configuration in use (never null).
    std::shared_ptr<const ConfigData> Data() const;
    void SetData(ConfigData data);
    bool StartedFetch() const { return m_StartedFetch; }
    const std::string& DefaultText() const { return m_DefaultText; }

private:
    // Shared with the fetch's continuation, which may outlive the component.
    struct Store {
        std::atomic<std::shared_ptr<const ConfigData>> data{std::make_shared<const ConfigData>()};
    };
    static void Complete(Store& store, const RemoteConfigService& service);
    Routine Init();

    std::shared_ptr<Store> m_Store = std::make_shared<Store>();
    std::string m_DefaultText;
    bool m_DataSet = false;  // the scene gave the values
    bool m_StartedFetch = false;
};
