#pragma once
// The item catalogue: the cosmetic items that coins buy, in id order. An
// item's id is its index in `m_Items` and indexes the item records of the
// saved progress, so the list holds at most as many items as the record
// has slots (89).
//
// content/data/<name>.json:
//   {"m_Items": [
//      {"type": "HatItemParameter", "name": "Cap", "m_Category": "Hat",
//       "m_Sprite": "textures/items/Cap.png", "m_Price": 25,
//       "m_Hat": "Items/Cap", "m_RemoveHair2": true},
//      {"type": "HatItemParameter", "name": "RoundGlasses", "m_Category": "Glasses", ...},
//      {"type": "ClothesItemParameter", "name": "RedShirt", "ClothesMaterial": {"color": [1, 0, 0, 1]},
//      ...}]}
// `m_Hat` names a template file of content/templates ("Items/Cap") or holds
// an object as scene files write one. Members not given keep their defaults
// (category Hat, no icon, icon at (0, 0) scale (1, 1), price 0).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/RunLocal.h"
#include "game/progress/LevelData.h"
#include "game/ui/ShopItemParameter.h"

class ShopItemList {
public:
    static constexpr int kMaxItems = LevelData::kItemSlots;

    std::vector<std::shared_ptr<const ShopItemParameter>> m_Items;

    // Item `id` of the list; outside it (a caller's mistake, logged) the
    // answers are 0, no icon and Hat.
    int GetItemPrice(int id) const;
    std::string GetItemSprite(int id) const;
    StoreCategory GetItemCategory(int id) const;
    // Null outside the list (nothing logged).
    const ShopItemParameter* GetItem(int id) const;
    int Count() const { return static_cast<int>(m_Items.size()); }
    // "ids 0 to 26" (or "no items"), for log lines.
    std::string IdRange() const;

    // Builds a catalogue from data; throws std::runtime_error naming
    // `source`, the entry and the member for malformed data, unknown kinds or
    // members, a negative price, a template that cannot be read, and a list
    // longer than the saved progress has item slots.
    static std::shared_ptr<ShopItemList> FromJson(const Json& data, const std::string& source);
    // content/data/<name>.json, read once per run and shared by every scene
    // that names it. Icons that are not there are logged (the store shows
    // the item without one).
    static std::shared_ptr<ShopItemList> Load(const std::string& name);
    const std::string& Name() const { return m_Name; }

private:
    const ShopItemParameter* Checked(int id) const;

    std::string m_Name;
    static inline RunLocal<std::map<std::string, std::shared_ptr<ShopItemList>>> m_Loaded;
};
