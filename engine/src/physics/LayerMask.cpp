/*
 * Converts a layer mask to and from JSON: it is written as a plain number and read from either a
 * number or a list of layer indices, and the target changes only once the whole input has passed
 * its checks.
 */
#include "engine/physics/LayerMask.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"

void to_json(nlohmann::json& j, const LayerMask& m) { j = m.value; }

void from_json(const nlohmann::json& j, LayerMask& m) {
    // Read as the number it is: a cast to a smaller type would wrap
    // 4294967296 to 0 and 2^64 - 1 to -1 (every layer).
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > 0xFFFFFFFFull)
            throw nlohmann::json::out_of_range::create(401, "layer mask out of range", &j);
        m.value = static_cast<uint32_t>(j.get<std::uint64_t>());
        return;
    }
    // This test also holds for unsigned values, so the unsigned branch has to come first; what
    // gets here is stored as signed.
    if (j.is_number_integer()) {
        std::int64_t v = j.get<std::int64_t>();
        if (v < -1 || v > 0xFFFFFFFFll)
            throw nlohmann::json::out_of_range::create(401, "layer mask out of range", &j);
        m.value = v == -1 ? 0xFFFFFFFFu : uint32_t(v);  // -1: every layer
        return;
    }
    if (!j.is_array())
        throw nlohmann::json::type_error::create(302, "a layer mask is a number or a list of layers", &j);
    LayerMask out;
    for (const auto& e : j) {
        if (!e.is_number_integer())
            throw nlohmann::json::type_error::create(302, "a layer is a number 0-31", &e);
        bool inRange = e.is_number_unsigned() ? e.get<std::uint64_t>() <= 31
                                              : e.get<std::int64_t>() >= 0 && e.get<std::int64_t>() <= 31;
        if (!inRange) throw nlohmann::json::out_of_range::create(401, "a layer is a number 0-31", &e);
        // Layers 0 and 3 add 1 and 8, and a repeated layer changes nothing. The range check above
        // must come first, since shifting by 32 or more is undefined.
        out.value |= 1u << e.get<int>();
    }
    m = out;
}

void Read(const nlohmann::json& j, LayerMask& m) {
    reflect::GuardJson([&] { from_json(j, m); });
}
