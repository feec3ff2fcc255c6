#pragma once
// Surface properties of a collider. Bullet keeps one friction coefficient per
// object; it uses dynamicFriction (staticFriction is kept for scene files and
// only matters when it differs, which no level does). Contacts combine the
// two materials by product unless either side asks for another rule.
#include <nlohmann/json_fwd.hpp>

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Multiply;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Multiply;

    bool operator==(const PhysicMaterial&) const = default;

    // Value of a contact between materials a and b (the rule with the higher
    // enum value wins when they differ).
    static float CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b);
    static float CombineBounce(const PhysicMaterial& a, const PhysicMaterial& b);
};

// {"dynamicFriction":0.2,"staticFriction":0.2,"bounciness":0,
//  "frictionCombine":"Multiply","bounceCombine":"Multiply"}; missing members keep defaults.
void to_json(nlohmann::json& j, const PhysicMaterial& m);
void from_json(const nlohmann::json& j, PhysicMaterial& m);
