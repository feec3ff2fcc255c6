#pragma once
// Keeps the drawn objects sorted into batches across frames, so that hundreds
// of coins become one instanced draw without being gathered again each frame.
// A batch is one mesh with one texture and shading; colour and texture
// placement are per instance. Each frame only what changed is recomputed: an
// object whose pose (WorldVersion), size or material moved, or that entered
// or left a view. Adding and removing a renderer take constant time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Frustum.h"
#include "engine/render/RenderFrame.h"

class MeshRenderer;

class InstanceBatcher {
public:
    enum Pass : int { kMainPass = 0, kShadowPass = 1 };

    void Add(MeshRenderer* renderer);  // adding twice changes nothing
    void Remove(MeshRenderer* renderer);
    bool Contains(const MeshRenderer* renderer) const;
    size_t Size() const { return m_Records.size(); }

    // Brings every instance up to date with its renderer and sorts the
    // instances into what `view` sees and, when `shadow` is given, into the
    // shadow casters the light's view sees.
    void Update(const Frustum& view, const Frustum* shadow);
    // Appends the pass's batches that have instances, in the order the
    // batches were made.
    void Collect(Pass pass, std::vector<BatchDraw>& out) const;
    // What was collected is on the GPU now: nothing is changed any more.
    void MarkDrawn();
    // Renderers outside the view at the last Update.
    int Culled() const { return m_Culled; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr int kPasses = 2;

    struct Record {
        MeshRenderer* renderer = nullptr;
        InstanceData instance;
        Bounds bounds;  // in the world
        uint64_t version = UINT64_MAX;
        Vec3 size{0.0f};
        uint32_t batch = kNone;
        uint32_t slot[kPasses] = {kNone, kNone};  // place in each pass's list
        bool castShadows = true;
    };
    // The instances of one batch that one pass draws, packed; `owners` names
    // the record of each.
    struct PassList {
        std::vector<InstanceData> instances;
        std::vector<uint32_t> owners;
        uint32_t dirtyBegin = kNone, dirtyEnd = 0;
        void MarkDirty(uint32_t slot);
    };
    struct Batch {
        std::string mesh;
        std::string texture;
        bool unlit = false;
        bool transparent = false;
        bool known = false;  // the mesh exists; unknown meshes draw nothing
        Bounds local;        // the mesh's own box
        PassList passes[kPasses];
    };

    enum Change : unsigned { kInstanceChanged = 1, kPlaceChanged = 2 };
    unsigned Refresh(uint32_t index);
    uint32_t BatchFor(const MeshRenderer& r, bool transparent);
    void Place(uint32_t index, int pass, bool wanted, bool changed);
    void Take(uint32_t index, int pass);

    std::vector<Record> m_Records;
    std::vector<Batch> m_Batches;
    int m_Culled = 0;
    // The views of the last Update: what stayed put in a view that stayed
    // put keeps its answer without a test.
    Frustum m_LastView, m_LastShadow;
    bool m_HadView = false, m_HadShadow = false;
};
