/*
 * Counts how many items a player could buy in one go, and keeps a weak reference to the current
 * store component for others to find.
 */
#include "game/ui/MenuStore.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/progress/ProgressManager.h"

// Walks the ids in order and spends as it goes, without looking for the best combination. With 100
// coins and locked items at 60, 50 and 30, it takes 60, skips 50 with 40 left, takes 30 and
// returns 2.
int MenuStore::CountPurchasable(int coins, const std::vector<int>& prices) {
    int count = 0;
    const int n = static_cast<int>(prices.size());
    for (int id = 0; id < n; ++id) {
        if (!ProgressManager::IsItemLocked(id) || coins < prices[id]) continue;
        coins -= prices[id];
        ++count;
    }
    return count;
}

void MenuStore::Register(Component* store) { m_Registered = store; }

MenuStore* MenuStore::Registered() {
    Component* c = m_Registered.Get();
    // A store already marked for destruction counts as gone, although the reference still reaches
    // it.
    if (!c || c->gameObject()->IsDestroying()) return nullptr;
    return dynamic_cast<MenuStore*>(c);
}
