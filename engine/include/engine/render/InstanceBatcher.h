#pragma once
// Groups draws of the same mesh with equal materials, so that hundreds of
// coins become one instanced draw.
#include <vector>

#include "engine/render/RenderFrame.h"

struct InstanceBatch {
    const std::string* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<Mat4> models;
};

class InstanceBatcher {
public:
    // Batches in the order their first draw appears, so the result is repeatable.
    static std::vector<InstanceBatch> Build(const std::vector<MeshDraw>& draws);
};
