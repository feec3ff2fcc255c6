/*
 * Turns a JSON object into a flat map of strings and writes such a map back as JSON. Parsing stops
 * at the first broken limit and returns nothing but an error text, so a caller never gets part of
 * a document.
 */
#include "engine/services/RemoteValues.h"

#include <nlohmann/json.hpp>

namespace {
// Deep nesting is refused before anything is built, so a hostile body costs
// no more than its size.
struct DepthLimit : std::runtime_error {
    DepthLimit() : std::runtime_error("depth") {}
};
}  // namespace

std::optional<RemoteValueMap> ParseRemoteValues(const std::string& body, std::string& error,
                                                const RemoteValueLimits& limits) {
    if (body.size() > limits.maxBytes) {
        error = "the document is larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    nlohmann::json doc;
    try {
        const int maxDepth = limits.maxDepth;
        // The depth counts the levels already open, so the outermost object starts at 0. With
        // maxDepth 2, an object inside the outer one is accepted and a third level is refused. The
        // callback throws because returning false would only drop that value and go on parsing.
        doc = nlohmann::json::parse(
            body, [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                if ((event == nlohmann::json::parse_event_t::object_start ||
                     event == nlohmann::json::parse_event_t::array_start) &&
                    depth >= maxDepth)
                    throw DepthLimit();
                return true;
            });
    } catch (const DepthLimit&) {
        error = "the document is nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the document is not JSON (") + e.what() + ")";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "the document is not a JSON object of keys and values";
        return std::nullopt;
    }
    // Counts the top level only; members of nested objects are bounded by the size limit.
    if (doc.size() > limits.maxKeys) {
        error = "the document has more than " + std::to_string(limits.maxKeys) + " keys";
        return std::nullopt;
    }
    RemoteValueMap out;
    for (auto& [key, value] : doc.items()) {
        if (key.empty() || key.size() > limits.maxKeyLength) {
            error = "a key is empty or longer than " + std::to_string(limits.maxKeyLength) + " characters";
            return std::nullopt;
        }
        // Strings are kept without their quotes and other values as compact JSON text. The number
        // 7 and the string "7" both give 7, and a list of 1 and 2 gives [1,2]. Null has no useful
        // text and rejects the document.
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_null()) {
            error = "the value of '" + key + "' is null";
            return std::nullopt;
        } else
            out[key] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return out;
}

std::string WriteRemoteValues(const RemoteValueMap& values) {
    // Each value is written as a JSON string, so reading the file again gives the same text. The
    // ordered type keeps the order in which the map is walked.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [k, v] : values) j[k] = v;
    // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
