/*
 * Tells the player that a gain in coins has put a locked shop item within reach. ShowNotification
 * compares the coin counts before and after the gain, and shows the notice for the first item
 * whose price lies between them. The other queries work from a single coin count and the same
 * catalogue, where an item's id is its index.
 */
#include "game/ui/DialogNewItemNotification.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/ItemCatalogueField.h"
#include "game/ui/MenuStore.h"

HH_COMPONENT(DialogNewItemNotification)
    .Field("m_Dialog", &DialogNewItemNotification::m_Dialog)
    .Field("m_Icon", &DialogNewItemNotification::m_Icon)
    .Property(
        "m_ClothesParameters",
        [](DialogNewItemNotification& d, const Json& j) { ReadItemCatalogue(d.m_ClothesParameters, j); },
        [](const DialogNewItemNotification& d) { return WriteItemCatalogue(d.m_ClothesParameters); });

namespace {
std::vector<int> Prices(const ShopItemList* items) {
    std::vector<int> prices;
    if (!items) return prices;
    for (int id = 0; id < items->Count(); ++id) prices.push_back(items->GetItemPrice(id));
    return prices;
}
}  // namespace

int DialogNewItemNotification::GetPurchasableItemCount(int coinsAvailable) const {
    return MenuStore::CountPurchasable(coinsAvailable, Prices(m_ClothesParameters.get()));
}

// Spends the coins on locked items in id order and returns the icon of the last one bought. With
// 100 coins and locked items at 40, 50 and 30, the first two leave 10, the third is passed over,
// and the second item's icon is returned.
std::string DialogNewItemNotification::GetNewItemIcon(int coinsAvailable) const {
    const ShopItemList* items = m_ClothesParameters.get();
    if (!items) return {};
    std::string icon;
    for (int id = 0; id < items->Count(); ++id) {
        const int price = items->GetItemPrice(id);
        if (!ProgressManager::IsItemLocked(id) || coinsAvailable < price) continue;
        coinsAvailable -= price;
        icon = items->GetItemSprite(id);
    }
    return icon;
}

// The old count is excluded and the new one included: going from 50 to 100 coins reports a price
// of 100 but not one of 50, which was affordable before. Returns -1 when nothing qualifies.
int DialogNewItemNotification::GetNewlyAffordableItem(int newCoinCount, int oldCoinCount) const {
    const ShopItemList* items = m_ClothesParameters.get();
    if (!items) return -1;
    for (int id = 0; id < items->Count(); ++id) {
        const int price = items->GetItemPrice(id);
        if (ProgressManager::IsItemLocked(id) && price > oldCoinCount && price <= newCoinCount) return id;
    }
    return -1;
}

void DialogNewItemNotification::ShowNotification(int newCoinCount, int oldCoinCount) {
    if (!m_ClothesParameters) {
        Log::Warning("The new-item notice has no item catalogue (m_ClothesParameters)", this);
        return;
    }
    const int id = GetNewlyAffordableItem(newCoinCount, oldCoinCount);
    if (id < 0) return;
    m_ShownItem = id;
    if (GameObject* notice = m_Dialog.Get()) notice->SetActive(true);
    // An item without an icon leaves the notice's own picture.
    const std::string sprite = m_ClothesParameters->GetItemSprite(id);
    if (Image* icon = m_Icon.Get(); icon && !sprite.empty()) icon->sprite = sprite;
}
