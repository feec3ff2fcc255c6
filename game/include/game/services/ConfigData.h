#pragma once
// The remote per-level configuration: for each level scene, whether an
// advertisement may be shown on it and whether the review prompt may follow
// it. JSON keys are the field names:
//   {"m_AdsData": [{"LevelName": "Level1", "ShowAd": 1, "ShowReview": 0}, ...]}
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

struct LevelAdsData {
    std::string LevelName;
    std::int32_t ShowAd = 0;      // 1: advertisements allowed; anything else: not
    std::int32_t ShowReview = 0;  // 1: the review prompt may follow; anything else: not
};

struct ConfigData {
    std::vector<LevelAdsData> m_AdsData;

    static constexpr std::size_t kMaxEntries = 100;
    static constexpr std::size_t kMaxNameLength = 64;

    // Reads a ConfigData JSON text strictly: a missing list or field takes its
    // default, but a value of the wrong type or out of range refuses the
    // whole text with the reason (unknown members are let through).
    static std::optional<ConfigData> Parse(const std::string& text, std::string& error);
    static std::optional<ConfigData> FromJson(const Json& j, std::string& error);
    Json ToJson() const;
    // The first entry for the level scene name, in list order; null if none.
    const LevelAdsData* Find(const std::string& levelName) const;
};
