#pragma once
// The store as the main menu reaches it: the menu's store button opens it,
// and the badge on that button shows how many locked items the wallet could
// pay for. The store dialog derives from this and registers itself when it
// is created; the menu asks the registered one, so a menu scene without a
// store still works (no badge, and the store button opens nothing).
#include <vector>

#include "engine/core/Object.h"

class Component;

class MenuStore {
public:
    virtual ~MenuStore() = default;

    virtual void OpenStore() = 0;
    // Locked items the wallet pays for when buying greedily in item-id order.
    virtual int GetPurchasableItemCount() = 0;

    // The greedy walk over a catalogue's prices (index = item id): each item
    // still locked in the progress record whose price the coins left cover
    // is counted and its price taken off. A cheap item after one the wallet
    // could not pay for is still counted; nothing counts with a wallet below 0.
    static int CountPurchasable(int coins, const std::vector<int>& prices);

    // `store` is the component that is the store; it stays registered while
    // it lives (a destroyed one counts as absent).
    static void Register(Component* store);
    static MenuStore* Registered();

private:
    static inline Ref<Component> m_Registered;
};
