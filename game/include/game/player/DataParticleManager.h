#pragma once
// The particle catalogue: which template makes each kind of effect, entries
// in data order.
//
// content/data/<name>.json:
//   {"m_Particles": [
//      {"m_EffectType": "HitGround", "m_KessenString": "HitGround"},
//      {"m_EffectType": "Sparks", "m_Kessen": {"name": "Sparks", "components": [...]}}]}
// An entry holds its template itself (`m_Kessen`, an object as scene files
// write one) or names a template file under content/templates/Particles/
// (`m_KessenString`), used when it holds none.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/RunLocal.h"
#include "game/player/EffectData.h"

class DataParticleManager {
public:
    // Templates named by entries live under this resource path.
    static inline const std::string kResourcePath = "Particles/";

    std::vector<EffectData> m_Particles;

    // The template of the first entry of `type` in list order: its own, or
    // else the one at "Particles/" + its name. Null when no entry has the
    // type (nothing is logged) or the named template cannot be read (one
    // warning per name: a level-building fault; the caller goes on without
    // an effect).
    const ObjectTemplate* GetEffect(ParticleType type);

    // Builds a catalogue from data; throws std::runtime_error naming
    // `source` and the entry for malformed data and unknown kinds or keys.
    static std::shared_ptr<DataParticleManager> FromJson(const Json& data, const std::string& source);
    // content/data/<name>.json, read once per run and shared by the scenes
    // that name it.
    static std::shared_ptr<DataParticleManager> Load(const std::string& name);
    const std::string& Name() const { return m_Name; }

private:
    const ObjectTemplate* LoadResource(const std::string& name);

    std::string m_Name;
    std::string m_Source;                               // where it was read, for error lines
    std::map<std::string, ObjectTemplate> m_Resources;  // by name; empty: could not be read
    static inline RunLocal<std::map<std::string, std::shared_ptr<DataParticleManager>>> m_Loaded;
};
