/*
 * Groups mesh renderers that share mesh, texture, unlit flag and transparency into batches, and
 * keeps a packed instance array for each batch and pass. Update refreshes every record from its
 * renderer, tests it against the view and shadow frustums, and places it in the arrays or takes it
 * out. Collect then lists the non-empty arrays with their dirty ranges, and MarkDrawn resets those
 * ranges. A record knows its slot and a slot knows its owner, so any move has to repair both
 * sides.
 */
#include "engine/render/InstanceBatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"

namespace {
bool IsTransparent(const Material& m) { return m.color.w < kOpaqueAlpha; }

Vec4 UvTransform(const Material& m) {
    return Vec4(m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
}

// The mesh's box, a hair larger so rounding never drops a shape that touches
// the edge of a view.
bool MeshBounds(const std::string& name, Bounds& out) {
    auto mesh = ProceduralMesh::ByName(name);
    if (!mesh || mesh->vertices.empty()) return false;
    Vec3 lo(mesh->vertices[0].position), hi(lo);
    for (const MeshVertex& v : mesh->vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    out.center = (lo + hi) * 0.5f;
    // The fixed 1e-4 is for flat meshes: scaling alone would leave a zero extent at zero.
    out.extents = (hi - lo) * 0.5f * 1.001f + Vec3(1e-4f);
    return true;
}
}  // namespace

// The range is half open and only widens: from empty, slot 5 gives [5, 6), then slot 2 gives [2,
// 6), clean slots between included.
void InstanceBatcher::PassList::MarkDirty(uint32_t slot) {
    dirtyBegin = std::min(dirtyBegin, slot);
    dirtyEnd = std::max(dirtyEnd, slot + 1);
}

// The index alone proves nothing, since another renderer may hold that position, so the record
// must also point back.
bool InstanceBatcher::Contains(const MeshRenderer* renderer) const {
    uint32_t i = renderer->m_DrawIndex;
    return i < m_Records.size() && m_Records[i].renderer == renderer;
}

// Adding twice is harmless. The record gets its batch, bounds and slots at the next Update.
void InstanceBatcher::Add(MeshRenderer* renderer) {
    if (!renderer || Contains(renderer)) return;
    renderer->m_DrawIndex = static_cast<uint32_t>(m_Records.size());
    Record& r = m_Records.emplace_back();
    r.renderer = renderer;
}

void InstanceBatcher::Remove(MeshRenderer* renderer) {
    if (!renderer || !Contains(renderer)) return;
    const uint32_t index = renderer->m_DrawIndex;
    // The slots must go first, while index still names this record, because Take finds the lists
    // through it.
    for (int p = 0; p < kPasses; ++p) Take(index, p);
    renderer->m_DrawIndex = kNone;
    // The last record fills the hole; whatever points at it follows.
    const uint32_t last = static_cast<uint32_t>(m_Records.size() - 1);
    if (index != last) {
        m_Records[index] = std::move(m_Records[last]);
        Record& moved = m_Records[index];
        moved.renderer->m_DrawIndex = index;
        for (int p = 0; p < kPasses; ++p)
            if (moved.slot[p] != kNone) m_Batches[moved.batch].passes[p].owners[moved.slot[p]] = index;
    }
    m_Records.pop_back();
}

uint32_t InstanceBatcher::BatchFor(const MeshRenderer& r, bool transparent) {
    // Batches are few (meshes times textures), and this runs only when an
    // object first shows or changes its look.
    for (uint32_t i = 0; i < m_Batches.size(); ++i) {
        const Batch& b = m_Batches[i];
        if (b.transparent == transparent && b.unlit == r.material.unlit && b.mesh == r.mesh &&
            b.texture == r.material.texture)
            return i;
    }
    Batch& b = m_Batches.emplace_back();
    b.mesh = r.mesh;
    b.texture = r.material.texture;
    b.unlit = r.material.unlit;
    b.transparent = transparent;
    // An unknown mesh still gets a batch, so later lookups find it and the warning is not repeated
    // every frame.
    b.known = MeshBounds(r.mesh, b.local);
    if (!b.known) Log::Warning("Unknown mesh '" + r.mesh + "'");
    return static_cast<uint32_t>(m_Batches.size() - 1);
}

// Brings a record up to date and reports what changed: kInstanceChanged means the instance data
// must be written again, kPlaceChanged that earlier visibility results no longer hold.
unsigned InstanceBatcher::Refresh(uint32_t index) {
    Record& r = m_Records[index];
    const MeshRenderer& mr = *r.renderer;
    const Material& m = mr.material;
    const bool transparent = IsTransparent(m);
    unsigned change = 0;
    if (r.batch == kNone || [&] {
            const Batch& b = m_Batches[r.batch];
            return b.transparent != transparent || b.unlit != m.unlit || b.mesh != mr.mesh ||
                   b.texture != m.texture;
        }()) {
        // Take finds the list through r.batch, so this has to happen before the batch is replaced.
        for (int p = 0; p < kPasses; ++p) Take(index, p);
        r.batch = BatchFor(mr, transparent);
        // The forced mismatch also raises kPlaceChanged below; without it Update would read the
        // slots just emptied as "not visible".
        r.version = UINT64_MAX;  // another mesh: other bounds
    }
    const Transform& t = mr.transform();
    const uint64_t version = t.WorldVersion();
    if (version != r.version || mr.size != r.size) {
        r.version = version;
        r.size = mr.size;
        Mat4 model = glm::scale(t.LocalToWorld(), mr.size);
        r.instance.model = model;
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
        // stretching x by 2 scales the normal's x by 0.5.
        r.instance.normal = glm::transpose(glm::inverse(glm::mat3(model)));
        r.bounds = m_Batches[r.batch].local.Transformed(model);
        change |= kInstanceChanged | kPlaceChanged;
    }
    const Vec4 uv = UvTransform(m);
    // Colour and texture placement do not affect the bounds, so no new frustum test is asked for.
    if (m.color != r.instance.color || uv != r.instance.uvTransform) {
        r.instance.color = m.color;
        r.instance.uvTransform = uv;
        change |= kInstanceChanged;
    }
    if (r.castShadows != m.castShadows) {
        r.castShadows = m.castShadows;
        change |= kPlaceChanged;
    }
    return change;
}

// Removes by moving the last entry into the hole, so the array stays packed but its order changes.
// Taking slot 1 of four copies slot 3 into slot 1, tells that owner its new slot, and leaves three
// entries.
void InstanceBatcher::Take(uint32_t index, int pass) {
    Record& r = m_Records[index];
    const uint32_t slot = r.slot[pass];
    if (slot == kNone) return;
    PassList& list = m_Batches[r.batch].passes[pass];
    const uint32_t last = static_cast<uint32_t>(list.instances.size() - 1);
    if (slot != last) {
        list.instances[slot] = list.instances[last];
        list.owners[slot] = list.owners[last];
        m_Records[list.owners[slot]].slot[pass] = slot;
        list.MarkDirty(slot);
    }
    list.instances.pop_back();
    list.owners.pop_back();
    // The range may not reach past the shortened array. With four entries and [3, 4) dirty, taking
    // slot 3 leaves [3, 3), which Collect treats as clean.
    list.dirtyEnd = std::min(list.dirtyEnd, last);
    r.slot[pass] = kNone;
}

// A newly placed entry is written even when nothing changed, while one already there is marked
// dirty only on a change.
void InstanceBatcher::Place(uint32_t index, int pass, bool wanted, bool changed) {
    Record& r = m_Records[index];
    if (!wanted) {
        Take(index, pass);
        return;
    }
    PassList& list = m_Batches[r.batch].passes[pass];
    if (r.slot[pass] == kNone) {
        r.slot[pass] = static_cast<uint32_t>(list.instances.size());
        list.instances.push_back(r.instance);
        list.owners.push_back(index);
        list.MarkDirty(r.slot[pass]);
    } else if (changed) {
        list.instances[r.slot[pass]] = r.instance;
        list.MarkDirty(r.slot[pass]);
    }
}

void InstanceBatcher::Update(const Frustum& view, const Frustum* shadow) {
    // With the same frustum and an object that has not moved, holding a slot already answers the
    // visibility question, so the box test is skipped.
    const bool sameView = m_HadView && view == m_LastView;
    const bool sameShadow = shadow && m_HadShadow && *shadow == m_LastShadow;
    m_Culled = 0;
    const uint32_t n = static_cast<uint32_t>(m_Records.size());
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned change = Refresh(i);
        const Record& r = m_Records[i];
        // Looked up after Refresh, which can give the record another batch and add to m_Batches.
        const Batch& b = m_Batches[r.batch];
        const bool moved = (change & kPlaceChanged) != 0;
        const bool changed = (change & kInstanceChanged) != 0;
        bool seen = false, cast = false;
        // Objects with an unknown mesh are never placed, nor counted as culled.
        if (b.known) {
            seen = sameView && !moved ? r.slot[kMainPass] != kNone : view.Intersects(r.bounds);
            if (shadow && r.castShadows)
                cast = sameShadow && !moved ? r.slot[kShadowPass] != kNone : shadow->Intersects(r.bounds);
            if (!seen) ++m_Culled;
        }
        Place(i, kMainPass, seen, changed);
        Place(i, kShadowPass, cast, changed);
    }
    m_LastView = view;
    m_HadView = true;
    // A pass without a shadow frustum empties the shadow slots, so the next one must test again
    // even if its frustum equals m_LastShadow.
    m_HadShadow = shadow != nullptr;
    if (shadow) m_LastShadow = *shadow;
}

// Appends to out without clearing it. The draws point into the batcher's own storage, so use them
// before the next Add, Remove or Update.
void InstanceBatcher::Collect(Pass pass, std::vector<BatchDraw>& out) const {
    for (uint32_t i = 0; i < m_Batches.size(); ++i) {
        const Batch& b = m_Batches[i];
        const PassList& list = b.passes[pass];
        if (list.instances.empty()) continue;
        BatchDraw d;
        d.id = i;
        d.mesh = &b.mesh;
        d.texture = &b.texture;
        d.unlit = b.unlit;
        d.transparent = b.transparent;
        d.instances = list.instances.data();
        d.count = static_cast<uint32_t>(list.instances.size());
        if (list.dirtyBegin < list.dirtyEnd) {
            d.dirtyBegin = list.dirtyBegin;
            d.dirtyEnd = list.dirtyEnd;
        }
        out.push_back(d);
    }
}

// Until this is called the dirty ranges keep growing across Updates, so changes from an undrawn
// frame are not lost.
void InstanceBatcher::MarkDrawn() {
    for (Batch& b : m_Batches)
        for (PassList& list : b.passes) {
            list.dirtyBegin = kNone;
            list.dirtyEnd = 0;
        }
}
