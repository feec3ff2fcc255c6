/*
 * Keeps an object's active state and its components in step with the engine. A change of the
 * active flag spreads down through the children, and the engine is told afterwards so it can run
 * enable hooks. Until an object is live these changes are only recorded.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform(this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    bool parentActive = transform.parent() ? transform.parent()->gameObject()->m_ActiveInHierarchy : true;
    bool now = m_ActiveSelf && parentActive;
    bool changed = now != m_ActiveInHierarchy;
    m_ActiveInHierarchy = now;
    if (changed) transform.HierarchyChanged();
    // Children read this object's flag, so it is stored first. Their hooks run before this
    // object's own, as the engine call comes after the recursion.
    for (Transform* c : transform.children()) c->gameObject()->RefreshActiveInHierarchy();
    if (changed && m_Live && Engine::Exists()) Engine::Get().RefreshObject(EngineKey(), this);
}

void GameObject::AttachComponent(Component* c, unsigned hooks, const TypeInfo* type) {
    c->m_GameObject = this;
    c->m_Hooks = hooks;
    c->m_Type = type;
    // Takes ownership of c, which must come from new and have no other owner.
    m_Components.emplace_back(c);
    transform.HierarchyChanged();
    if (m_Live && Engine::Exists()) Engine::Get().OnComponentAdded(EngineKey(), c);
}

Component* GameObject::AddComponent(const std::string& typeName) {
    // An unknown type name, or a type without a create function, gives nullptr and leaves the
    // object unchanged.
    TypeInfo* type = ComponentRegistry::Find(typeName);
    if (!type || !type->create) return nullptr;
    Component* c = type->create();
    AttachComponent(c, type->hooks, type);
    return c;
}
