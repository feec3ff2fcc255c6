/*
 * Holds an object's local position, rotation and scale, and derives its world values from them and
 * its parent's on demand. Setters write local values and call Changed, which marks the subtree
 * dirty and tells watchers; world getters call Refresh, which recomputes from the nearest clean
 * ancestor down. SetParent relinks nodes and can move an object to another scene. Two counters
 * shared by the whole file hand out rising version numbers, so a caller can tell by comparing them
 * whether something changed.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
std::uint64_t g_VersionCounter = 0;
std::uint64_t g_HierarchyCounter = 0;
}  // namespace

Transform::Transform(GameObject* owner) : m_GameObject(owner), m_HierarchyVersion(++g_HierarchyCounter) {}

std::uint64_t Transform::LatestHierarchyChange() { return g_HierarchyCounter; }

// The ancestors get the same number, so a root's version shows a change anywhere in its tree.
void Transform::HierarchyChanged() {
    std::uint64_t v = ++g_HierarchyCounter;
    for (Transform* t = this; t; t = t->m_Parent) t->m_HierarchyVersion = v;
}

void Transform::Changed() {
    m_Version = ++g_VersionCounter;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // A clean node has clean ancestors, so a dirty node's subtree is dirty already.
    if (m_WorldDirty) return;
    m_WorldDirty = true;
    // Watchers hear only of the step from clean to dirty, so the next call comes after a Refresh.
    // The list is walked in place: TransformStale must not add or remove watchers on this
    // transform.
    for (const Watch& w : m_Watchers) w.watcher->TransformStale(*this, w.key);
    for (Transform* c : m_Children) c->MarkWorldDirty();
}

void Transform::Refresh() const {
    if (!m_WorldDirty) return;
    // Read right to left for a point: scale, then rotate, then move.
    Mat4 local = glm::translate(Mat4(1.0f), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                 glm::scale(Mat4(1.0f), m_LocalScale);
    if (m_Parent) {
        // The parent is made clean first, which keeps the rule that MarkWorldDirty relies on.
        m_Parent->Refresh();
        m_LocalToWorld = m_Parent->m_LocalToWorld * local;
        m_WorldRotation = glm::normalize(m_Parent->m_WorldRotation * m_LocalRotation);
        m_WorldPosition = Vec3(m_Parent->m_LocalToWorld * Vec4(m_LocalPosition, 1.0f));
        // A product per axis: parent (2, 1, 1) and child (1, 3, 1) give (2, 3, 1). The skew of a
        // rotated child under an uneven scale shows only in the matrix.
        m_LossyScale = m_Parent->m_LossyScale * m_LocalScale;
    } else {
        m_LocalToWorld = local;
        m_WorldRotation = m_LocalRotation;
        m_WorldPosition = m_LocalPosition;
        m_LossyScale = m_LocalScale;
    }
    m_WorldDirty = false;
}

// One counter serves all nodes, so the maximum is the latest change on the chain. With own version
// 5 and parent 9 the result is 9; detaching calls Changed, which hands out at least 10, so the
// result does not fall back.
std::uint64_t Transform::WorldVersion() const {
    std::uint64_t v = m_Version;
    for (Transform* p = m_Parent; p; p = p->m_Parent) v = std::max(v, p->m_Version);
    return v;
}

void Transform::DetachFromParentList() {
    if (m_Parent) {
        std::erase(m_Parent->m_Children, this);
    } else if (m_GameObject->m_Scene) {
        m_GameObject->m_Scene->RemoveRoot(m_GameObject);
    }
}

// A null parent makes the object a root of its scene. Without worldPositionStays the local values
// are kept, so the object moves to wherever they put it under the new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before any link changes, because Refresh works through m_Parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    // The old ancestors are told while the link still exists; the call at the end reaches only the
    // new chain.
    if (m_Parent) m_Parent->HierarchyChanged();
    DetachFromParentList();
    m_Parent = parent;
    Scene* target = parent ? parent->m_GameObject->m_Scene : m_GameObject->m_Scene;
    if (parent) {
        parent->m_Children.push_back(this);
        // Children live in their parent's scene.
        if (target && target != m_GameObject->m_Scene && m_GameObject->m_Scene) {
            auto owned = m_GameObject->m_Scene->Release(m_GameObject);
            target->Adopt(std::move(owned));
        }
    } else if (m_GameObject->m_Scene) {
        m_GameObject->m_Scene->AddRoot(m_GameObject);
    }
    if (worldPositionStays) {
        if (parent) {
            m_LocalPosition = parent->InverseTransformPoint(wp);
            m_LocalRotation = glm::normalize(glm::inverse(parent->rotation()) * wr);
            Vec3 ps = parent->lossyScale();
            // World scale 6 under parent scale 2 gives local 3. A zero parent axis cannot be
            // divided by, so the world value is used as it is.
            m_LocalScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            m_LocalPosition = wp;
            m_LocalRotation = wr;
            m_LocalScale = ws;
        }
    }
    m_WorldDirty = false;  // force the subtree walk below
    Changed();
    HierarchyChanged();
    m_GameObject->RefreshActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    if (m_Parent) {
        auto it = std::find(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), this);
        return static_cast<int>(it - m_Parent->m_Children.begin());
    }
    if (!m_GameObject->m_Scene) return 0;
    const auto& roots = m_GameObject->m_Scene->RootObjects();
    auto it = std::find(roots.begin(), roots.end(), m_GameObject);
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (m_Parent) {
        auto& list = m_Parent->m_Children;
        // Taken out first, so index counts places among the others: in A B C, moving A to 1 gives
        // B A C. Negative values go to the front, large ones to the end.
        std::erase(list, this);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else if (m_GameObject->m_Scene) {
        m_GameObject->m_Scene->RemoveRoot(m_GameObject);
        m_GameObject->m_Scene->AddRoot(m_GameObject, index);
    }
    HierarchyChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Follows the first living child of each name without going back to try a namesake. Empty parts
// stay on the current node, so "" gives this transform and "a//b" equals "a/b"; a part without a
// match gives null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    std::size_t start = 0;
    while (cur && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        if (part.empty()) {
            next = cur;
        } else {
            for (Transform* c : cur->m_Children)
                if (c->m_GameObject->name == part && !c->m_GameObject->IsDestroying()) {
                    next = c;
                    break;
                }
        }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return t;
}

// A node counts as its own child, so SetParent also refuses to make a transform its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == other) return true;
    return false;
}

std::string Transform::Path() const {
    std::string p = m_GameObject->name;
    for (const Transform* t = m_Parent; t; t = t->m_Parent) p = t->m_GameObject->name + "/" + p;
    return p;
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_LocalPosition = p;
    Changed();
}
void Transform::SetLocalRotation(const Quat& q) {
    // The matrix built in Refresh is a pure rotation only for a unit quaternion.
    m_LocalRotation = glm::normalize(q);
    Changed();
}
void Transform::SetLocalScale(const Vec3& s) {
    m_LocalScale = s;
    Changed();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    m_LocalPosition = p;
    m_LocalRotation = glm::normalize(q);
    Changed();
}

Vec3 Transform::position() const {
    Refresh();
    return m_WorldPosition;
}
Quat Transform::rotation() const {
    Refresh();
    return m_WorldRotation;
}
Vec3 Transform::lossyScale() const {
    Refresh();
    return m_LossyScale;
}
// The reference is to the cached matrix, whose contents change with a later Refresh.
const Mat4& Transform::LocalToWorld() const {
    Refresh();
    return m_LocalToWorld;
}

void Transform::SetPosition(const Vec3& p) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
    Changed();
}
void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so local is the parent's inverse times world.
    m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->rotation()) * q) : glm::normalize(q);
    Changed();
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (m_Parent) {
        m_LocalPosition = m_Parent->InverseTransformPoint(p);
        m_LocalRotation = glm::normalize(glm::inverse(m_Parent->rotation()) * q);
    } else {
        m_LocalPosition = p;
        m_LocalRotation = glm::normalize(q);
    }
    Changed();
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so the distance moved is its own length.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    Quat r = math::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(m_LocalRotation * r);
}
void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target closer than about 1e-6 gives no usable direction, and the rotation stays.
    if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(p, 1.0f));
}
// With w = 0 the translation drops out, while rotation and scale still apply.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(LocalToWorld() * Vec4(v, 0.0f)); }
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(glm::inverse(LocalToWorld()) * Vec4(v, 0.0f));
}

// A watcher added while the transform is dirty hears nothing until a world getter has cleaned it.
void Transform::AddWatcher(TransformWatcher* watcher, std::uintptr_t key) {
    m_Watchers.push_back({watcher, key});
}

// Removes each entry with this pair, so a pair added twice goes in one call.
void Transform::RemoveWatcher(TransformWatcher* watcher, std::uintptr_t key) {
    std::erase_if(m_Watchers, [&](const Watch& w) { return w.watcher == watcher && w.key == key; });
}
