#pragma once
// The level's registry of resettable objects. A teleport that puts the player
// back asks it to reset them all.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class IResetState;

class RespawnManager : public Component {
public:
    static RespawnManager* GetInstance();

    // No duplicate check: an object added twice is reset twice. Pass a
    // component (the usual case) so that a destroyed one can be told apart.
    void AddObject(IResetState* r);
    // Resets every registered object in registration order; entries whose
    // object has been destroyed since are skipped.
    void ResetElements();
    std::size_t Count() const { return m_ResetObjects.size(); }

private:
    struct Entry {
        IResetState* object;
        Ref<Object> life;  // empty for objects that are not engine objects
        bool tracked;
    };
    static inline Ref<RespawnManager> m_Instance;
    std::vector<Entry> m_ResetObjects;
};
