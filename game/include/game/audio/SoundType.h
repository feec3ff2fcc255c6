#pragma once
// One sound identifier as stored in components and data. Read from a text
// ("L_Coin") or from {"m_SoundEnum": "L_Coin"}; written as a text.
#include <nlohmann/json_fwd.hpp>
#include <string>

struct SoundType {
    std::string m_SoundEnum;

    SoundType();
    SoundType(std::string s);  // NOLINT: implicit, as identifiers are passed around as texts
    SoundType(const char* s);  // NOLINT

    bool IsNull() const;
    const std::string& str() const { return m_SoundEnum; }
    bool operator==(const SoundType& o) const { return m_SoundEnum == o.m_SoundEnum; }
};

void to_json(nlohmann::json& j, const SoundType& s);
void from_json(const nlohmann::json& j, SoundType& s);
