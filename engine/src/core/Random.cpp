#include "engine/core/Random.h"

#include <random>

namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(1);
    return gen;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { Gen().seed(seed); }

float Random::Value() {
    // 24 random bits give every float step in [0, 1] the same chance, and
    // do not depend on the standard library's distribution code.
    return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(Gen()() % span);
}
