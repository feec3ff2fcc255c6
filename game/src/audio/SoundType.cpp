/*
 * Wraps a sound name so that an empty string, a null pointer and JSON null all become
 * GameSounds::Null.
 */
#include "game/audio/SoundType.h"

#include <nlohmann/json.hpp>

#include "game/audio/GameSounds.h"

SoundType::SoundType() : m_SoundEnum(GameSounds::Null) {}

SoundType::SoundType(std::string s) : m_SoundEnum(s.empty() ? GameSounds::Null : std::move(s)) {}

SoundType::SoundType(const char* s) : SoundType(std::string(s ? s : "")) {}

bool SoundType::IsNull() const { return m_SoundEnum.empty() || m_SoundEnum == GameSounds::Null; }

void to_json(nlohmann::json& j, const SoundType& s) { j = s.m_SoundEnum; }

// Accepts a bare string, which is what to_json writes, or an object with an m_SoundEnum key; a
// number or an array makes get throw.
void from_json(const nlohmann::json& j, SoundType& s) {
    if (j.is_null()) {
        s = SoundType();
    } else if (j.is_object()) {
        s = SoundType(j.value("m_SoundEnum", std::string()));
    } else {
        s = SoundType(j.get<std::string>());
    }
}
