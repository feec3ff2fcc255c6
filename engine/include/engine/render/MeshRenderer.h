#pragma once
// Draws one of the built-in shapes at its object's transform.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";  // "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Coin"
    Material material;
    Vec3 size{1.0f, 1.0f, 1.0f};  // the shape's own scale, under the object's (keeps colliders unscaled)

    void OnEnable() override;
    void OnDisable() override;
};
