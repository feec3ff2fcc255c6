/*
 * Reads a particle catalogue from JSON and answers which object template belongs to an effect
 * type. Load finds the data file and caches the parsed catalogue, FromJson checks the layout and
 * throws with the place of the mistake, and GetEffect picks an entry when an effect is wanted. An
 * entry can hold an inline description, the name of a template, or both. Named templates are
 * checked on first use and the outcome is remembered.
 */
#include "game/player/DataParticleManager.h"

#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

const ObjectTemplate* DataParticleManager::GetEffect(ParticleType type) {
    for (const EffectData& entry : m_Particles) {
        // The first entry of a type wins, and within it an inline description goes before the
        // template name.
        if (entry.m_EffectType != type) continue;
        if (entry.m_Kessen) return &entry.m_Kessen;
        return LoadResource(entry.m_KessenString);
    }
    return nullptr;
}

const ObjectTemplate* DataParticleManager::LoadResource(const std::string& name) {
    auto it = m_Resources.find(name);
    if (it == m_Resources.end()) {
        const std::string path = kResourcePath + name;
        std::string error;
        // Stays empty when the file cannot be read. The empty template is cached as well, so the
        // warning comes once per name and later requests get null without another read.
        ObjectTemplate found;
        if (Assets::LoadJson("templates/" + path + ".json", error)) {
            // The file was read just to prove that it loads; the template stores a reference to
            // its path instead of the contents.
            found.m_Description = std::make_shared<const Json>(Json{{"template", path}});
            found.m_Source = m_Source + " (" + path + ")";
        } else {
            Log::Warning("Particle template \"" + path + "\" cannot be read (" + error +
                         "); its effects are left out");
        }
        it = m_Resources.emplace(name, std::move(found)).first;
    }
    return it->second ? &it->second : nullptr;
}

std::shared_ptr<DataParticleManager> DataParticleManager::FromJson(const Json& data,
                                                                   const std::string& source) {
    if (!data.is_object() || !data.contains("m_Particles") || !data["m_Particles"].is_array())
        throw std::runtime_error(source + ": a particle catalogue needs an \"m_Particles\" array");
    // Keys that begin with an underscore pass unread; other unknown keys are errors, so a
    // misspelling is noticed.
    for (auto& [key, value] : data.items())
        if (key != "m_Particles" && key.rfind('_', 0) != 0)
            throw std::runtime_error(source + ": unknown key \"" + key + "\"");
    auto catalogue = std::make_shared<DataParticleManager>();
    catalogue->m_Name = source;
    catalogue->m_Source = source;
    const Json& list = data["m_Particles"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        const std::string where = source + ": m_Particles[" + std::to_string(i) + "]";
        if (!e.is_object()) throw std::runtime_error(where + " must be an object");
        EffectData entry;
        bool typed = false;
        for (auto& [key, value] : e.items()) {
            if (key == "m_EffectType") {
                auto type = ParticleTypeFrom(value);
                if (!type)
                    throw std::runtime_error(where + ": \"m_EffectType\" " + value.dump() +
                                             " is not a particle type (Null, HitGround, Sparks, "
                                             "StunnedStars, JumpCircle, JumpTrail or 0 to 5)");
                entry.m_EffectType = *type;
                typed = true;
            } else if (key == "m_Kessen") {
                if (value.is_null()) continue;
                if (!value.is_object())
                    throw std::runtime_error(where + ": \"m_Kessen\" must be an object description or null");
                entry.m_Kessen.m_Description = std::make_shared<const Json>(value);
                entry.m_Kessen.m_Source = where;
            } else if (key == "m_KessenString") {
                if (!value.is_string())
                    throw std::runtime_error(where + ": \"m_KessenString\" must be a text");
                entry.m_KessenString = value.get<std::string>();
            } else if (key.rfind('_', 0) != 0) {
                throw std::runtime_error(where + ": unknown key \"" + key + "\"");
            }
        }
        if (!typed) throw std::runtime_error(where + ": \"m_EffectType\" is missing");
        catalogue->m_Particles.push_back(std::move(entry));
    }
    return catalogue;
}

std::shared_ptr<DataParticleManager> DataParticleManager::Load(const std::string& name) {
    // The content folder is part of the key, so the same name under another folder is loaded
    // separately.
    const std::string key = Assets::ContentDir() + "|" + name;
    auto& loaded = m_Loaded.Get();
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    std::string error;
    const Json* data = Assets::LoadData(name, error);
    if (!data) throw std::runtime_error(error);
    auto catalogue = FromJson(*data, "data/" + name + ".json");
    // Replaces the file path set by FromJson with the plain name, so that Name() returns what Load
    // accepts. m_Source keeps the path for messages.
    catalogue->m_Name = name;
    // Stored after parsing has succeeded, so a failed load is tried again on the next call.
    loaded[key] = catalogue;
    return catalogue;
}
