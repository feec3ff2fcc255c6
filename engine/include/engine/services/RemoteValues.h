#pragma once
// The document a remote-configuration source serves: one JSON object of
// keys and values. A text value is taken as it is; an object, array, number
// or boolean as its JSON text. Anything else is refused whole, with one
// reason: text that is not JSON, a body over the size limit, nesting deeper
// than the limit, a value of another kind, too many or odd keys.
#include <map>
#include <optional>
#include <string>

struct RemoteValueLimits {
    std::size_t maxBytes = 64 * 1024;
    int maxDepth = 8;  // of the whole document
    std::size_t maxKeys = 64;
    std::size_t maxKeyLength = 128;
};

using RemoteValueMap = std::map<std::string, std::string>;

std::optional<RemoteValueMap> ParseRemoteValues(const std::string& body, std::string& error,
                                                const RemoteValueLimits& limits = {});
// The document for a set of values, as the cache keeps it.
std::string WriteRemoteValues(const RemoteValueMap& values);
