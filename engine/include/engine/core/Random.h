#pragma once
// Seeded random numbers shared by the game (one stream, so a seeded run repeats).
#include <cstdint>

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Uniform in [0, 1].
    static float Value();
    // Inclusive float range.
    static float Range(float minInclusive, float maxInclusive);
    // Integer range; the maximum is exclusive (returns min when max <= min).
    static int Range(int minInclusive, int maxExclusive);
};
