#pragma once
// Base of all behaviour. The engine alone calls the hooks, in the frame order
// written down in Engine.h.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

enum ComponentHook : unsigned {
    kHookFrame = 1u << 0,
    kHookPhysicsStep = 1u << 1,
    kHookLateFrame = 1u << 2,
    kHookTrigger = 1u << 3,    // overrides OnTriggerEnter, OnTriggerStay or OnTriggerExit
    kHookCollision = 1u << 4,  // overrides OnCollisionEnter
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return m_GameObject; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // True once Destroy has been asked for (it takes effect at the end of the frame).
    bool IsDestroying() const { return m_Destroying; }
    // Registered type name, or an implementation name for unregistered types.
    std::string TypeName() const;
    const TypeInfo* Type() const { return m_Type; }
    // Which hooks the type overrides (ComponentHook bits): lets systems skip
    // components that cannot react.
    unsigned Hooks() const { return m_Hooks; }

    // Starts a routine owned by this component; it runs at once up to its
    // first wait. It ends when the component is destroyed or its object is
    // deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Hooks (called by the engine only).
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class ObjectLifetime;
    friend class GameObject;
    friend class SceneBuilder;
    GameObject* m_GameObject = nullptr;
    const TypeInfo* m_Type = nullptr;
    unsigned m_Hooks = 0;
    bool m_Enabled = true;
    bool m_Created = false;    // OnCreate has run
    bool m_Started = false;    // OnStart has run
    bool m_EnableState = false;  // OnEnable has run without a matching OnDisable
    bool m_Destroying = false;
};

// Which per-frame lists a component type belongs on: only types that
// override a hook are put on its list.
template <class T>
constexpr unsigned ComputeHooks() {
    unsigned h = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) h |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) h |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) h |= kHookLateFrame;
    using TriggerHook = void (Component::*)(Collider&);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
        h |= kHookTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        h |= kHookCollision;
    return h;
}
