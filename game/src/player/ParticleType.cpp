/*
 * Converts particle types to text and back, and accepts their numbers when reading.
 */
#include "game/player/ParticleType.h"

#include "engine/core/Json.h"

namespace {
// The position in this list is the enum value, so the order must match ParticleType.
const char* const kNames[] = {"Null", "HitGround", "Sparks", "StunnedStars", "JumpCircle", "JumpTrail"};
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
}  // namespace

std::string ToString(ParticleType type) {
    int n = static_cast<int>(type);
    return n >= 0 && n < kCount ? kNames[n] : std::to_string(n);
}

std::optional<ParticleType> ParticleTypeFrom(const Json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (int i = 0; i < kCount; ++i)
            if (s == kNames[i]) return static_cast<ParticleType>(i);
    } else if (j.is_number_integer()) {
        long long n = j.get<long long>();
        // 5 gives JumpTrail, while 6 falls through to nullopt, like an unknown name or a fraction.
        if (n >= 0 && n < kCount) return static_cast<ParticleType>(n);
    }
    return std::nullopt;
}
