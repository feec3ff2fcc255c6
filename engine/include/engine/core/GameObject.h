#pragma once
// A scene object: name, tag, layer, active flag, a Transform and components.
// "Active in the scene" means active itself and every ancestor active.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Scene;
struct TypeInfo;

// The registered type of a C++ component type, or null when it has none.
const TypeInfo* RegisteredType(const std::type_info& type);

class GameObject : public Object {
public:
    explicit GameObject(std::string objectName = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Scene* scene() const { return m_Scene; }
    // True once Destroy has been asked for and is about to take effect.
    bool IsDestroying() const { return m_Destroying; }

    template <class T>
    T* AddComponent() {
        auto* c = new T();
        AttachComponent(c, ComputeHooks<T>(), TypeOf<T>());
        return c;
    }
    // By registered type name (scene files); null if the name is unknown.
    Component* AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

private:
    friend class Engine;
    friend class ObjectLifetime;
    friend class SceneLoader;
    friend class Scene;
    friend class Transform;
    friend class SceneBuilder;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) out.push_back(t);
        for (Transform* child : transform.children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    static const TypeInfo* TypeOf();
    void AttachComponent(Component* c, unsigned hooks, const TypeInfo* type);
    void RefreshActiveInHierarchy();

    std::vector<std::unique_ptr<Component>> m_Components;
    Scene* m_Scene = nullptr;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Destroying = false;
    bool m_Live = false;  // part of the running world (hooks are being called)
    bool m_IsRoot = false;  // listed among its scene's roots
};

template <class T>
const TypeInfo* GameObject::TypeOf() {
    return RegisteredType(typeid(T));
}
