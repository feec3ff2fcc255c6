/*
 * Passes component calls on to the owning GameObject and to the current Engine. SetEnabled records
 * the component's own flag, and the engine then decides whether OnEnable or OnDisable runs,
 * because that also depends on the object being active.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

// Must not be called before AttachComponent has set m_GameObject, since the pointer is used
// unchecked.
Transform& Component::transform() const { return m_GameObject->transform; }
const std::string& Component::name() const { return m_GameObject->name; }
bool Component::CompareTag(const std::string& tag) const { return m_GameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (m_GameObject) m_GameObject->transform.HierarchyChanged();
    // On an object that is not live yet no hook runs; the engine reads the flag when it enters the
    // component.
    if (m_GameObject && m_GameObject->m_Live && Engine::Exists()) Engine::Get().RefreshEnableState(EngineKey(), this);
}

bool Component::isActiveAndEnabled() const {
    return m_Enabled && !m_Destroying && m_GameObject && m_GameObject->activeInHierarchy();
}

std::string Component::TypeName() const { return m_Type ? m_Type->name : typeid(*this).name(); }

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Get().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Get().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Get().StopRoutines(this); }
