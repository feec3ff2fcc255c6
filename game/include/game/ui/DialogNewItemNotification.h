#pragma once
// The new-item notice of the level-complete dialog: when the coins a level
// brought in let the wallet pay for an item it could not pay for before,
// the notice (m_Dialog, inactive until then) comes on with that item's icon.
//
// An item counts as new when it is still locked and its price lies above
// the old wallet and within the new one. Comparing how many items a greedy
// walk could buy before and after is not enough: 100 coins buying the item
// of 40 and 150 buying the one of 120 instead is the same count, yet the
// dear item came within reach; and a second cheap item of a kind the old
// wallet already paid for is not new. Nothing hides the notice again; it
// goes with its scene.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/ShopItemList.h"

class GameObject;
class Image;

class DialogNewItemNotification : public Component {
public:
    Ref<GameObject> m_Dialog;
    std::shared_ptr<const ShopItemList> m_ClothesParameters;  // the catalogue (data asset by name in files)
    Ref<Image> m_Icon;

    void ShowNotification(int newCoinCount, int oldCoinCount);
    // The greedy walk in id order over the locked items (as the store's badge counts).
    int GetPurchasableItemCount(int coinsAvailable) const;
    // The icon of the last item that walk buys; empty when it buys nothing.
    std::string GetNewItemIcon(int coinsAvailable) const;
    // The first locked item (in id order) whose price the new wallet covers
    // and the old one did not; -1 when there is none.
    int GetNewlyAffordableItem(int newCoinCount, int oldCoinCount) const;
    // The item the notice shows; -1 while it is not shown.
    int ShownItem() const { return m_ShownItem; }

private:
    int m_ShownItem = -1;
};
