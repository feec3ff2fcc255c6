/*
 * Turns a sound table's JSON into entries that each hold loaded clips, and answers lookups by
 * sound identifier. Load looks in the run's cache first, and on a miss reads the data, has
 * FromJson check and build the table, then caches it. Clips are loaded while the table is built,
 * so a clip that cannot be loaded fails the whole table with an exception instead of surfacing
 * when the sound is asked for.
 */
#include "game/audio/DataSoundManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/RunLocal.h"
#include "game/audio/DataSound.h"
#include "game/audio/DataSoundArray.h"
#include "game/audio/GameSounds.h"

namespace {

// Tables by content folder and name, kept for the run: every scene naming a
// table shares its state (the step cycle carries on), and a new run reloads.
using LoadedTables = std::map<std::string, std::shared_ptr<DataSoundManager>>;
RunLocal<LoadedTables> g_Loaded;
LoadedTables& Loaded() { return g_Loaded.Get(); }

// Rethrows a clip's load error with `where` in front, so the message names the table and the entry
// as well as the clip.
std::shared_ptr<const AudioClip> LoadClip(const Json& name, const std::string& where) {
    if (!name.is_string()) throw std::runtime_error(where + ": \"m_AudioClip\" must name a clip (text)");
    try {
        return AudioClipLibrary::LoadOrThrow(name.get<std::string>());
    } catch (const AudioError& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
}

}  // namespace

// The first entry with a matching identifier answers, so a later duplicate is never reached. The
// call is not a plain read: a DataSoundArray entry moves on to its next clip each time. Null comes
// back for an unknown identifier, which is logged, or from an entry without a clip, which is not.
std::shared_ptr<const AudioClip> DataSoundManager::GetCustomSound(const std::string& type) {
    for (auto& entry : m_Sounds)
        if (entry && entry->m_SoundEnum == type) return entry->GetClip();
    Log::Info("Sound type: " + type + " wanst found!");
    return nullptr;
}

std::shared_ptr<DataSoundManager> DataSoundManager::FromJson(const Json& data, const std::string& source) {
    if (!data.is_object() || !data.contains("m_Sounds") || !data["m_Sounds"].is_array())
        throw std::runtime_error(source + ": a sound table needs an \"m_Sounds\" array");
    auto table = std::make_shared<DataSoundManager>();
    table->m_Name = source;
    const auto& known = GameSounds::All();
    const Json& sounds = data["m_Sounds"];
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const Json& e = sounds[i];
        std::string where = source + ": m_Sounds[" + std::to_string(i) + "]";
        if (!e.is_object()) throw std::runtime_error(where + " must be an object");
        if (!e.contains("m_SoundEnum") || !e["m_SoundEnum"].is_string())
            throw std::runtime_error(where + ": \"m_SoundEnum\" (text) is missing");
        std::string id = e["m_SoundEnum"];
        where += " (" + id + ")";
        // An unknown identifier only warns: the entry is still added and can be looked up by that
        // text.
        if (std::find(known.begin(), known.end(), id) == known.end())
            Log::Warning(where + ": \"" + id + "\" is not a sound identifier of the game");
        // Checked before value() below, which would throw the JSON library's own error for a
        // non-text type, without the entry's place.
        if (e.contains("type") && !e["type"].is_string())
            throw std::runtime_error(where + ": \"type\" must be a text (DataSound or DataSoundArray)");
        std::string type = e.value("type", std::string("DataSound"));
        if (!e.contains("m_AudioClip")) throw std::runtime_error(where + ": \"m_AudioClip\" is missing");
        const Json& clips = e["m_AudioClip"];
        if (type == "DataSound") {
            auto entry = std::make_unique<DataSound>();
            entry->m_SoundEnum = id;
            entry->m_AudioClip = LoadClip(clips, where);
            table->m_Sounds.push_back(std::move(entry));
        } else if (type == "DataSoundArray") {
            if (!clips.is_array() || clips.empty())
                throw std::runtime_error(where +
                                         ": a DataSoundArray needs a non-empty \"m_AudioClip\" array");
            auto entry = std::make_unique<DataSoundArray>();
            entry->m_SoundEnum = id;
            for (const Json& c : clips) entry->m_AudioClip.push_back(LoadClip(c, where));
            table->m_Sounds.push_back(std::move(entry));
        } else {
            throw std::runtime_error(where + ": unknown entry type \"" + type +
                                     "\" (DataSound or DataSoundArray)");
        }
    }
    return table;
}

std::shared_ptr<DataSoundManager> DataSoundManager::Load(const std::string& name) {
    // The content folder is part of the key, so the same table name under another folder is loaded
    // separately.
    const std::string key = Assets::ContentDir() + "|" + name;
    auto it = Loaded().find(key);
    if (it != Loaded().end()) return it->second;
    const std::string source = "data/" + name + ".json";
    std::string error;
    const Json* data = Assets::LoadData(name, error);
    if (!data) throw std::runtime_error(error);
    auto table = FromJson(*data, source);
    // FromJson named the table after its source path; a loaded one carries the bare name instead.
    table->m_Name = name;
    // Stored only once fully built: a failed load throws before this, so the next call tries
    // again.
    Loaded()[key] = table;
    return table;
}

