/*
 * Hashes a Material from its texture name, colour, texture scale and offset, and its two flags.
 */
#include "engine/render/Material.h"

#include <functional>

namespace {
// The running seed feeds each step, so the order of the calls affects the result.
void Mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }
void MixFloat(size_t& seed, float v) { Mix(seed, std::hash<float>{}(v)); }
}  // namespace

size_t MaterialHash::operator()(const Material& m) const {
    size_t seed = std::hash<std::string>{}(m.texture);
    for (int i = 0; i < 4; ++i) MixFloat(seed, m.color[i]);
    MixFloat(seed, m.textureScale.x);
    MixFloat(seed, m.textureScale.y);
    MixFloat(seed, m.textureOffset.x);
    MixFloat(seed, m.textureOffset.y);
    // Each flag has its own bit: both set gives 3.
    Mix(seed, (m.castShadows ? 1u : 0u) | (m.unlit ? 2u : 0u));
    return seed;
}
