#include "game/flow/RespawnManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "game/flow/IResetState.h"

HH_COMPONENT(RespawnManager);

RespawnManager* RespawnManager::GetInstance() { return GetInstanceOf(m_Instance); }

void RespawnManager::AddObject(IResetState* r) {
    if (!r) return;
    auto* obj = dynamic_cast<Object*>(r);
    m_ResetObjects.push_back({r, Ref<Object>(obj), obj != nullptr});
}

void RespawnManager::ResetElements() {
    // Index walk over the count at the start: a Reset may register more.
    std::size_t n = m_ResetObjects.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry e = m_ResetObjects[i];
        // The registry is never pruned; a destroyed entry is passed over.
        if (e.tracked) {
            Object* o = e.life.Get();
            if (!o) continue;
            if (auto* c = dynamic_cast<Component*>(o); c && c->gameObject()->IsDestroying()) continue;
        }
        e.object->Reset();
    }
}
