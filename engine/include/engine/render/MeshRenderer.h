#pragma once
// Draws one of the built-in shapes at its object's transform.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";  // a name of ProceduralMesh::Names(): "Box", "Sphere", "Torus", ...
    Material material;
    Vec3 size{1.0f, 1.0f, 1.0f};  // the shape's own scale, under the object's (keeps colliders unscaled)

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class InstanceBatcher;
    // Its place in the batcher's list while drawn, so adding and removing take
    // constant time whatever the number of renderers.
    uint32_t m_DrawIndex = UINT32_MAX;
};
