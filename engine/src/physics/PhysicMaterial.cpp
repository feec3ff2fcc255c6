/*
 * Combines the friction and bounce of two materials and converts materials to and from JSON. When
 * the two ask for different combine rules, the one with the larger enum value wins. The enum's
 * numeric order therefore decides results here, and it also has to match the name table through
 * which rules are read and written.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"

namespace {
float Combine(PhysicMaterialCombine rule, float a, float b) {
    switch (rule) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        // Leaves the switch for the product at the end, which also covers a value outside the
        // enum.
        case PhysicMaterialCombine::Multiply:
            break;
    }
    return a * b;
}

// Indexed by the enum's integer value in both directions, so a reordered entry would change the
// meaning of saved rules.
const char* const kCombineNames[] = {"Average", "Minimum", "Multiply", "Maximum"};

PhysicMaterialCombine ReadCombine(const nlohmann::json& j) {
    // Numbers are accepted besides names, although to_json writes only names: 2 reads the same as
    // Multiply.
    if (j.is_number_integer()) {
        int v = reflect::As<int>(j);
        if (v >= 0 && v <= 3) return PhysicMaterialCombine(v);
    } else if (j.is_string()) {
        for (int i = 0; i < 4; ++i)
            if (j.get<std::string>() == kCombineNames[i]) return PhysicMaterialCombine(i);
    }
    throw nlohmann::json::type_error::create(302, "a combine rule is Average, Minimum, Multiply or Maximum",
                                             &j);
}
}  // namespace

// With Average on one side and Maximum on the other, Maximum is used, so 0.2 and 0.6 give 0.6 and
// not 0.4. Static friction plays no part.
float PhysicMaterial::CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b) {
    return Combine(std::max(a.frictionCombine, b.frictionCombine), a.dynamicFriction, b.dynamicFriction);
}
float PhysicMaterial::CombineBounce(const PhysicMaterial& a, const PhysicMaterial& b) {
    return Combine(std::max(a.bounceCombine, b.bounceCombine), a.bounciness, b.bounciness);
}

void to_json(nlohmann::json& j, const PhysicMaterial& m) {
    j = nlohmann::json{{"dynamicFriction", m.dynamicFriction},
                       {"staticFriction", m.staticFriction},
                       {"bounciness", m.bounciness},
                       {"frictionCombine", kCombineNames[int(m.frictionCombine)]},
                       {"bounceCombine", kCombineNames[int(m.bounceCombine)]}};
}

void from_json(const nlohmann::json& j, PhysicMaterial& m) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a physic material is an object", &j);
    // Filled separately and copied at the end, so an error halfway leaves m untouched. Members
    // absent from the object keep their defaults, while an unknown one is an error.
    PhysicMaterial out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "dynamicFriction")
            out.dynamicFriction = reflect::As<float>(*it);
        else if (k == "staticFriction")
            out.staticFriction = reflect::As<float>(*it);
        else if (k == "bounciness")
            out.bounciness = reflect::As<float>(*it);
        else if (k == "frictionCombine")
            out.frictionCombine = ReadCombine(*it);
        else if (k == "bounceCombine")
            out.bounceCombine = ReadCombine(*it);
        else
            throw nlohmann::json::other_error::create(501, "unknown physic material member '" + k + "'", &j);
    }
    m = out;
}
