#pragma once
// Remote configuration: text values by key, with defaults the game gives, and
// a fetch that brings newer values from a server. The fetch's continuation
// runs on the service's own thread, once the new values (if any) are in use.
#include <functional>
#include <string>

#include "engine/services/RemoteValues.h"

struct RemoteConfigFetchResult {
    bool fetched = false;  // new values were taken
    std::string error;     // why not, when not
};

// Tells whether a fetched value of a key can be used: "" when it can, else
// the reason. A value that fails keeps the whole fetch out.
using RemoteValueCheck = std::function<std::string(const std::string& value)>;

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void SetDefaults(const RemoteValueMap& defaults) = 0;
    virtual void SetValueCheck(const std::string& key, RemoteValueCheck check) = 0;
    virtual void FetchAsync(std::function<void(const RemoteConfigFetchResult&)> continuation) = 0;
    // The fetched value of the key when there is one, else its default, else "".
    virtual std::string GetString(const std::string& key) const = 0;
    // Waits for running fetches (shutdown, tests).
    virtual void Join() = 0;
};
