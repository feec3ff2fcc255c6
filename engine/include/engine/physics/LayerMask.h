#pragma once
// A set of layers (0-31), one bit per layer. In scene files a mask is either
// the bit value itself (a number) or a list of layer numbers, e.g. [0, 8].
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask Layer(int layer) {
        return (layer >= 0 && layer < 32) ? LayerMask(1u << layer) : LayerMask(0u);
    }
    static LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m.value |= Layer(l).value;
        return m;
    }
    constexpr bool Contains(int layer) const { return (value & Layer(layer).value) != 0; }
    constexpr bool operator==(const LayerMask&) const = default;
};

void to_json(nlohmann::json& j, const LayerMask& m);
// Throws nlohmann::json::type_error/out_of_range for anything but a number
// or a list of layer numbers in 0..31.
void from_json(const nlohmann::json& j, LayerMask& m);
// The scene-file reader of mask fields: from_json, with errors as load errors.
void Read(const nlohmann::json& j, LayerMask& m);
