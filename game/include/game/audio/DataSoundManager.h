#pragma once
// The sound table: entries in data order, looked up by identifier.
//
// content/data/<name>.json:
//   {"m_Sounds": [
//      {"type": "DataSound",      "m_SoundEnum": "L_Coin", "m_AudioClip": "L_Coin"},
//      {"type": "DataSoundArray", "m_SoundEnum": "P_Step", "m_AudioClip": ["P_Step_1", "P_Step_2"]}]}
// Clip names are files of content/audio without ".wav".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/audio/DataSoundBase.h"

class DataSoundManager {
public:
    std::vector<std::unique_ptr<DataSoundBase>> m_Sounds;

    // The first entry carrying `type` answers; none logs "Sound type: <type> wanst found!".
    std::shared_ptr<const AudioClip> GetCustomSound(const std::string& type);

    // Builds a table from data; throws std::runtime_error naming `source` and
    // the entry for malformed data, unknown entry types, empty clip lists and
    // clips that do not load.
    static std::shared_ptr<DataSoundManager> FromJson(const Json& data, const std::string& source);
    // content/data/<name>.json, loaded once per run and shared by every scene
    // that names it (array entries keep cycling across scene loads).
    static std::shared_ptr<DataSoundManager> Load(const std::string& name);
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
};
