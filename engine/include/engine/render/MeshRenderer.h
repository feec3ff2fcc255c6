#pragma once
// Draws one of the built-in shapes at its object's transform.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";  // "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Coin"
    Material material;

    void OnEnable() override;
    void OnDisable() override;
};
