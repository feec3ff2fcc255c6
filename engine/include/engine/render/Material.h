#pragma once
// What a mesh looks like. Draws of one mesh with equal materials are
// instanced together, so keep materials plain values.
#include <cstddef>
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

struct MaterialHash {
    size_t operator()(const Material& m) const;
};
