#pragma once
// One entry of the particle catalogue: a kind of effect and where its
// template comes from, the entry itself or a template file by name.
#include <memory>
#include <string>

#include "engine/core/JsonFwd.h"
#include "game/player/ParticleType.h"

// An object template as the engine copies it: a description in scene-file
// form (an object, or {"template": "<path>"}) and where it was read, for
// error lines. Empty when it has no description.
struct ObjectTemplate {
    std::shared_ptr<const Json> m_Description;
    std::string m_Source;

    explicit operator bool() const { return m_Description != nullptr; }
};

struct EffectData {
    ParticleType m_EffectType = ParticleType::Null;
    ObjectTemplate m_Kessen;     // the effect itself; may be empty
    std::string m_KessenString;  // else: the template "Particles/<name>"
};
