#pragma once
// The kinds of short visual effect; callers name a kind and the particle
// manager finds its template in the catalogue. Stored in the catalogue by
// name ("HitGround") or by number (1).
#include <optional>
#include <string>

#include "engine/core/JsonFwd.h"

enum class ParticleType {
    Null = 0,
    HitGround = 1,     // landing dust
    Sparks = 2,        // an enemy is hit
    StunnedStars = 3,  // an enemy is defeated
    JumpCircle = 4,    // the ring at take-off
    JumpTrail = 5,     // the trail behind a jump
};

// "HitGround" for ParticleType::HitGround; a number for values outside the list.
std::string ToString(ParticleType type);
// The kind a name or number stands for, or nothing.
std::optional<ParticleType> ParticleTypeFrom(const Json& j);
