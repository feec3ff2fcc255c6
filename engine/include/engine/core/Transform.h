#pragma once
// Position, rotation and scale of a GameObject, with a parent and ordered
// children. World poses are cached and recomputed lazily after a change.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;
class Transform;

// Hears when a watched transform's world pose goes stale: the transform or an
// ancestor changed since its world pose was last computed. A transform tells
// its watchers once per staleness, so a watcher reads the pose (position(),
// rotation(), lossyScale(), LocalToWorld(), ...) when it handles the call, and
// when it starts watching, to hear of the next change. The call comes in the
// middle of the change: it may note the transform, not add or remove watchers.
class TransformWatcher {
public:
    virtual void TransformStale(Transform& t, std::uintptr_t key) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform : public Object {
public:
    explicit Transform(GameObject* owner);

    GameObject* gameObject() const { return m_GameObject; }
    Transform* parent() const { return m_Parent; }
    // Keeps the world pose when worldPositionStays is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return m_Children; }
    std::size_t childCount() const { return m_Children.size(); }
    Transform* GetChild(std::size_t i) const { return i < m_Children.size() ? m_Children[i] : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Child by path of names separated by '/', e.g. "FloorChecks/Left".
    Transform* Find(const std::string& path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;  // true for itself too
    // Path of names from the scene root, "A/B/C".
    std::string Path() const;

    const Vec3& localPosition() const { return m_LocalPosition; }
    const Quat& localRotation() const { return m_LocalRotation; }
    const Vec3& localScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::EulerAngles(m_LocalRotation); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f, kUp)); }

    void Translate(const Vec3& delta, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& target, const Vec3& up = kUp);

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    // Systems that follow transforms (physics) watch them instead of polling;
    // a key tells the watcher which of its records the call is for.
    void AddWatcher(TransformWatcher* watcher, std::uintptr_t key);
    void RemoveWatcher(TransformWatcher* watcher, std::uintptr_t key);

    // Changes with every change of this transform's or an ancestor's pose.
    std::uint64_t WorldVersion() const;
    std::uint64_t Version() const { return m_Version; }
    // Changes whenever the shape of this subtree changes: an object in it
    // (itself included) is re-parented, reordered among its siblings,
    // activated or deactivated, or gains, loses, enables or disables a
    // component. Lets a system keep what it derives from a subtree until then.
    std::uint64_t HierarchyVersion() const { return m_HierarchyVersion; }
    // The latest such change anywhere: equal to the value read earlier means
    // no subtree has changed shape since.
    static std::uint64_t LatestHierarchyChange();

private:
    friend class GameObject;
    friend class Engine;
    friend class ObjectLifetime;
    friend class Scene;
    friend class SceneBuilder;
    friend class Component;
    void Changed();
    // Marks this subtree and every ancestor's as changed in shape.
    void HierarchyChanged();
    void MarkWorldDirty();
    void Refresh() const;
    void DetachFromParentList();

    GameObject* m_GameObject;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    Vec3 m_LocalPosition{0.0f};
    Quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_LocalScale{1.0f};
    std::uint64_t m_Version = 0;
    std::uint64_t m_HierarchyVersion;

    mutable bool m_WorldDirty = true;
    mutable Mat4 m_LocalToWorld{1.0f};
    mutable Vec3 m_WorldPosition{0.0f};
    mutable Quat m_WorldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 m_LossyScale{1.0f};

    struct Watch {
        TransformWatcher* watcher;
        std::uintptr_t key;
    };
    std::vector<Watch> m_Watchers;
};
