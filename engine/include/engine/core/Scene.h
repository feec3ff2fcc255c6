#pragma once
// A loaded scene: it owns its objects (all depths, flat) and keeps its root
// objects in order.
#include <memory>
#include <string>
#include <vector>

class GameObject;

class Scene {
public:
    explicit Scene(std::string sceneName) : name(std::move(sceneName)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    const std::vector<GameObject*>& RootObjects() const { return m_Roots; }
    std::size_t ObjectCount() const { return m_Objects.size(); }
    // Root object (or path "Root/Child") by name; null if absent.
    GameObject* Find(const std::string& path) const;
    bool IsPersistent() const { return m_Persistent; }

private:
    friend class Engine;
    friend class ObjectLifetime;
    friend class SceneBuilder;
    friend class GameObject;
    friend class Transform;
    void Adopt(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> Release(GameObject* obj);
    // Moves every destroyed object out (into out) in one pass.
    void ReleaseDead(std::vector<std::unique_ptr<GameObject>>& out);
    void AddRoot(GameObject* obj, int index = -1);
    // Moves every object of `from` here, hierarchy and root order kept.
    void TakeAll(Scene& from);
    void RemoveRoot(GameObject* obj);

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<GameObject*> m_Roots;
    bool m_Persistent = false;
    bool m_Unloading = false;
};
