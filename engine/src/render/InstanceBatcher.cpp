#include "engine/render/InstanceBatcher.h"

#include <unordered_map>

namespace {
struct Key {
    const std::string* mesh;
    const Material* material;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        return std::hash<std::string>{}(*k.mesh) * 31u + MaterialHash{}(*k.material);
    }
};
struct KeyEqual {
    bool operator()(const Key& a, const Key& b) const {
        return *a.mesh == *b.mesh && *a.material == *b.material;
    }
};
}  // namespace

std::vector<InstanceBatch> InstanceBatcher::Build(const std::vector<MeshDraw>& draws) {
    std::vector<InstanceBatch> batches;
    std::unordered_map<Key, size_t, KeyHash, KeyEqual> index;
    for (const MeshDraw& d : draws) {
        if (!d.mesh || !d.material) continue;
        auto [it, added] = index.try_emplace(Key{d.mesh, d.material}, batches.size());
        if (added) batches.push_back(InstanceBatch{d.mesh, d.material, {}});
        batches[it->second].models.push_back(d.model);
    }
    return batches;
}
