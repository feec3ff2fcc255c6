#pragma once
// What a mesh looks like. Colour and texture placement belong to each drawn
// object: change them freely (a hit flash, a fade, a scrolling texture), the
// object keeps its batch. Mesh, texture, shading and whether the colour is
// see-through choose the batch; shadow casting only chooses the shadow pass.
#include <string>

#include "engine/core/Math.h"

struct Material {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;  // path under the content folder; empty for none
    Vec2 textureScale{1.0f, 1.0f};
    Vec2 textureOffset{0.0f, 0.0f};  // animate it to scroll the texture
    bool castShadows = true;
    bool unlit = false;

    bool operator==(const Material& other) const = default;
};
