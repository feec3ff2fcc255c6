#pragma once
// A particle system's own random numbers (a small PCG stream): seeded, so a
// run repeats particle for particle, and apart from the game's shared
// stream, so effects never change what the game draws from it.
#include <cstdint>

#include "engine/core/Math.h"

class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // Uniform in [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // A direction, every one equally likely.
    Vec3 OnUnitSphere();

private:
    std::uint64_t m_State = 0;
    std::uint64_t m_Increment = 1;
};
