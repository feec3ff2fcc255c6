#pragma once
// The back key (Escape, a phone's back button) closes whatever the player
// opened last. Each owner (a dialog) has at most one handler in the table;
// a press removes the last entry, then runs its handler, so a handler may
// register its owner again.
//
// The table is a row of slots. A new owner takes the slot vacated most
// recently (last vacated, first reused), else a new slot at the end; the
// last entry is the occupied slot furthest along. While owners come and go
// in reverse order it is a stack; after one in the middle leaves, the next
// to register takes its slot and is not the last entry.
//
// Lives in "Preloader" and survives scene loads; the table is never cleared.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class BackButtonManager : public Component {
public:
    static inline Ref<BackButtonManager> m_Instance;

    static BackButtonManager* GetInstance();

    // Adds (g, a) by the slot rule; an owner that already has an entry keeps
    // its first handler.
    void RegisterButton(Component* g, Callback a);
    void Unregister(Component* g);
    // Takes the last entry out, then runs its handler. An entry whose owner
    // was destroyed without unregistering stays and blocks the key: each
    // press logs "Null object at pressing back" and runs nothing.
    void PressBack();

    bool IsRegistered(const Component* g) const;
    std::size_t Count() const;

    void OnCreate() override;
    void OnFrame() override;

private:
    struct Slot {
        Ref<Component> owner;
        const Component* identity = nullptr;  // owners compare by identity, alive or not
        Callback action;
        bool occupied = false;
    };
    int Find(const Component* g) const;
    int LastEntry() const;

    std::vector<Slot> m_BackActions;
    std::vector<std::size_t> m_Vacated;  // most recently vacated last
};
