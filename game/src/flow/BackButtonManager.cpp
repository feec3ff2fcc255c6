#include "game/flow/BackButtonManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/input/Input.h"

HH_COMPONENT(BackButtonManager);

BackButtonManager* BackButtonManager::GetInstance() { return GetInstanceOf(m_Instance); }

void BackButtonManager::OnCreate() {
    m_Instance = this;
    DontDestroyOnLoad(gameObject());
}

int BackButtonManager::Find(const Component* g) const {
    if (!g) return -1;
    // A live owner matches its own entry only. A destroyed owner's entry is
    // matched by identity alone (for an Unregister from its last hooks), and
    // never taken for a new component that happens to reuse its address.
    for (std::size_t i = 0; i < m_BackActions.size(); ++i) {
        const Slot& s = m_BackActions[i];
        if (s.occupied && s.owner.Get() == g) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < m_BackActions.size(); ++i) {
        const Slot& s = m_BackActions[i];
        if (s.occupied && !s.owner.Get() && s.identity == g) return static_cast<int>(i);
    }
    return -1;
}

int BackButtonManager::LastEntry() const {
    for (std::size_t i = m_BackActions.size(); i-- > 0;)
        if (m_BackActions[i].occupied) return static_cast<int>(i);
    return -1;
}

bool BackButtonManager::IsRegistered(const Component* g) const {
    int i = Find(g);
    return i >= 0 && m_BackActions[static_cast<std::size_t>(i)].owner.Get() == g;
}

std::size_t BackButtonManager::Count() const {
    std::size_t n = 0;
    for (const Slot& s : m_BackActions) n += s.occupied ? 1 : 0;
    return n;
}

void BackButtonManager::RegisterButton(Component* g, Callback a) {
    if (!g) return;
    if (IsRegistered(g)) return;  // the earlier handler stays
    std::size_t at;
    if (!m_Vacated.empty()) {
        at = m_Vacated.back();
        m_Vacated.pop_back();
    } else {
        at = m_BackActions.size();
        m_BackActions.emplace_back();
    }
    Slot& s = m_BackActions[at];
    s.owner = g;
    s.identity = g;
    s.action = std::move(a);
    s.occupied = true;
}

void BackButtonManager::Unregister(Component* g) {
    int i = Find(g);
    if (i < 0) return;
    Slot& s = m_BackActions[static_cast<std::size_t>(i)];
    s = Slot{};
    m_Vacated.push_back(static_cast<std::size_t>(i));
}

void BackButtonManager::PressBack() {
    int last = LastEntry();
    if (last < 0) return;
    Slot& s = m_BackActions[static_cast<std::size_t>(last)];
    // Its handler would reach into a destroyed dialog: keep the entry and say so.
    if (!s.owner.Get()) {
        Log::Info("Null object at pressing back", this);
        return;
    }
    Callback action = std::move(s.action);
    s = Slot{};
    m_Vacated.push_back(static_cast<std::size_t>(last));
    if (action) action();
}

void BackButtonManager::OnFrame() {
    if (!Input::GetKeyDown(Input::kBackKey)) return;
    PressBack();
}
