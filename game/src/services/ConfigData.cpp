/*
 * Turns the configuration text into a checked list of entries for the levels, and back into JSON.
 * Parse deals with the syntax and FromJson with the content, using ReadInt for the numbers. The
 * first fault ends the read with no value and an error that names the place, so a caller never
 * gets half a configuration. Missing members are no fault and keep the defaults of the entry.
 */
#include "game/services/ConfigData.h"

#include <limits>

#include "engine/core/Json.h"

namespace {
// Returns true for a missing key as well and then leaves out untouched; false means that a value
// is there but cannot be used, and error says why.
bool ReadInt(const Json& entry, const char* key, std::int32_t& out, std::string& error, std::size_t index) {
    if (!entry.contains(key)) return true;
    const Json& v = entry.at(key);
    std::string where = "m_AdsData[" + std::to_string(index) + "]." + key;
    if (!v.is_number_integer()) {
        error = where + " is not a whole number";
        return false;
    }
    // Each kind of number is compared in its own type. Read as signed, 18446744073709551615 would
    // turn into -1 and pass the range check.
    if (v.is_number_unsigned()
            ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
            : (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
               v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())) {
        error = where + " is out of range";
        return false;
    }
    out = static_cast<std::int32_t>(v.get<std::int64_t>());
    return true;
}
}  // namespace

std::optional<ConfigData> ConfigData::FromJson(const Json& j, std::string& error) {
    if (!j.is_object()) {
        error = "the configuration is not a JSON object";
        return std::nullopt;
    }
    ConfigData data;
    // A configuration without the list is valid and simply has no entries.
    if (!j.contains("m_AdsData")) return data;
    const Json& list = j.at("m_AdsData");
    if (!list.is_array()) {
        error = "m_AdsData is not a list";
        return std::nullopt;
    }
    // Checked before the loop, so an oversized list is refused without copying any of it.
    if (list.size() > kMaxEntries) {
        error = "m_AdsData has more than " + std::to_string(kMaxEntries) + " entries";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        std::string where = "m_AdsData[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        LevelAdsData entry;
        if (e.contains("LevelName")) {
            if (!e.at("LevelName").is_string()) {
                error = where + ".LevelName is not a text";
                return std::nullopt;
            }
            entry.LevelName = e.at("LevelName").get<std::string>();
            // size() counts bytes, so a letter such as "é" takes two of them in UTF-8.
            if (entry.LevelName.size() > kMaxNameLength) {
                error = where + ".LevelName is longer than " + std::to_string(kMaxNameLength) + " characters";
                return std::nullopt;
            }
        }
        if (!ReadInt(e, "ShowAd", entry.ShowAd, error, i) ||
            !ReadInt(e, "ShowReview", entry.ShowReview, error, i))
            return std::nullopt;
        data.m_AdsData.push_back(std::move(entry));
    }
    return data;
}

// The library's exception ends here: callers see bad syntax and bad content in the same way, as no
// value and a filled error.
std::optional<ConfigData> ConfigData::Parse(const std::string& text, std::string& error) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        error = std::string("the configuration is not JSON (") + e.what() + ")";
        return std::nullopt;
    }
    return FromJson(j, error);
}

Json ConfigData::ToJson() const {
    Json list = Json::array();
    // Each inner pair begins with a text, which makes the library build an object from the braces
    // and not an array of arrays.
    for (auto& e : m_AdsData)
        list.push_back({{"LevelName", e.LevelName}, {"ShowAd", e.ShowAd}, {"ShowReview", e.ShowReview}});
    return Json{{"m_AdsData", list}};
}

// The names must match exactly, and with duplicates the first entry wins. The pointer leads into
// this object's own list, so it is good only while the object exists and the list is unchanged.
const LevelAdsData* ConfigData::Find(const std::string& levelName) const {
    for (auto& e : m_AdsData)
        if (e.LevelName == levelName) return &e;
    return nullptr;
}
