#pragma once
// What a character model wears. Before its first frame it puts on the hat
// and glasses stored as worn in the progress record; afterwards only SetItem
// and UnSetItem (the store, through GetInstance()) change what it wears,
// and they keep the record in step.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/LevelData.h"
#include "game/ui/ShopItemList.h"

class Transform;

class PlayerAppearance : public Component {
public:
    static inline Ref<PlayerAppearance> m_Instance;

    int m_HeadID = -1;                               // the hat id read at start (-1: none)
    int m_EyesID = -1;                               // the glasses id read at start (-1: none)
    std::shared_ptr<const ShopItemList> m_ItemList;  // the catalogue (data asset by name in files)
    Ref<Transform> m_HatTransform;                   // attachment point of the Hat slot
    Ref<Transform> m_EyesTransform;                  // attachment point of the Glasses slot

    // The registered instance while it lives, else the first one in the
    // loaded scenes (then registered); null when there is none.
    static PlayerAppearance* GetInstance();

    // Takes off what the slot holds (marking it not worn), puts `id` on and
    // stores it as worn. An id that is not in the catalogue changes nothing.
    void SetItem(StoreCategory cat, int id);
    // Takes off what the slot holds, stores the slot as empty (-1) and marks
    // the item not worn; nothing when the slot is empty.
    void UnSetItem(StoreCategory cat);
    // Only the model: the item's ApplyToModel / RemoveFromModel at the slot's
    // attachment point. RemoveItem does nothing for a negative id.
    void ApplyItem(StoreCategory cat, int id);
    void RemoveItem(StoreCategory cat, int id);
    // The id read at start for the slot; 0 for a value outside the slots.
    int GetID(StoreCategory cat) const;

    void OnStart() override;

private:
    Transform* SlotOf(StoreCategory cat) const;
    // The catalogue's item `id`, or null with a warning saying what was asked.
    const ShopItemParameter* ItemFor(StoreCategory cat, int id, const char* what) const;
};
