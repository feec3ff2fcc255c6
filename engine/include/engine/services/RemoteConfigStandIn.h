#pragma once
// The desktop's remote configuration: the source is a file or an https
// address (fetched with limits, see HttpFetch). Values that arrive whole and
// pass the checks replace the fetched set and are kept in a cache file in the
// data folder, so the next run starts from them; anything else keeps what is
// in use and logs one error. Built without the network (headless runs,
// tests) it reads file sources only.
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/services/HttpFetch.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServiceWorker.h"

struct RemoteConfigOptions {
    std::string source;     // a file path or an https address; empty: nothing to fetch
    std::string cachePath;  // empty: nothing kept between runs
    bool allowNetwork = true;
    HttpFetchOptions http;
    RemoteValueLimits limits;
};

class RemoteConfigStandIn : public RemoteConfigService {
public:
    explicit RemoteConfigStandIn(RemoteConfigOptions options);
    ~RemoteConfigStandIn() override;

    void SetDefaults(const RemoteValueMap& defaults) override;
    void SetValueCheck(const std::string& key, RemoteValueCheck check) override;
    void FetchAsync(std::function<void(const RemoteConfigFetchResult&)> continuation) override;
    std::string GetString(const std::string& key) const override;
    void Join() override;

    const RemoteConfigOptions& Options() const { return m_Options; }

private:
    RemoteConfigFetchResult Fetch();
    std::optional<RemoteValueMap> Accept(const std::string& body, std::string& error) const;
    void LoadCache();

    RemoteConfigOptions m_Options;
    mutable std::mutex m_Mutex;
    RemoteValueMap m_Defaults;
    std::optional<RemoteValueMap> m_Fetched;
    std::map<std::string, RemoteValueCheck> m_Checks;
    std::atomic<bool> m_Cancel{false};
    ServiceWorker m_Worker;  // last: it goes first, while the rest still exists
};
