#include "engine/physics/LayerMask.h"

#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"

void to_json(nlohmann::json& j, const LayerMask& m) { j = m.value; }

void from_json(const nlohmann::json& j, LayerMask& m) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
        long long v = j.get<long long>();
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
        int layer = e.get<int>();
        if (layer < 0 || layer > 31)
            throw nlohmann::json::out_of_range::create(401, "a layer is a number 0-31", &e);
        out.value |= 1u << layer;
    }
    m = out;
}

void Read(const nlohmann::json& j, LayerMask& m) {
    reflect::GuardJson([&] { from_json(j, m); });
}
