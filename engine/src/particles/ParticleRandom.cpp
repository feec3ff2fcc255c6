#include "engine/particles/ParticleRandom.h"

void ParticleRandom::Seed(std::uint64_t seed) {
    // PCG32 (O'Neill): an odd increment picks the stream, the state its start.
    m_State = 0;
    m_Increment = (seed << 1u) | 1u;
    Next();
    m_State += seed ^ 0x853c49e6748fea9bull;
    Next();
}

std::uint32_t ParticleRandom::Next() {
    std::uint64_t old = m_State;
    m_State = old * 6364136223846793005ull + m_Increment;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

Vec3 ParticleRandom::OnUnitSphere() {
    // Uniform height and turn give a uniform direction (Archimedes).
    float y = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 6.2831853f);
    float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return Vec3(r * std::cos(a), y, r * std::sin(a));
}
