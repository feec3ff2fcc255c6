/*
 * Dresses a character with the hat and glasses recorded in ProgressManager. OnStart puts on the
 * stored items, SetItem and UnSetItem change the model and the saved progress together, and
 * ApplyItem and RemoveItem change the model alone. They all find the item through ItemFor, which
 * logs a refusal, and its attachment point through SlotOf. An id of -1 stands for an empty slot.
 */
#include "game/ui/PlayerAppearance.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/ItemCatalogueField.h"

HH_COMPONENT(PlayerAppearance)
    .Field("m_HeadID", &PlayerAppearance::m_HeadID)
    .Field("m_EyesID", &PlayerAppearance::m_EyesID)
    .Property(
        "m_ItemList", [](PlayerAppearance& a, const Json& j) { ReadItemCatalogue(a.m_ItemList, j); },
        [](const PlayerAppearance& a) { return WriteItemCatalogue(a.m_ItemList); })
    .Field("m_HatTransform", &PlayerAppearance::m_HatTransform)
    .Field("m_EyesTransform", &PlayerAppearance::m_EyesTransform);

namespace {
const char* SlotName(StoreCategory cat) {
    switch (cat) {
        case StoreCategory::Hat:
            return "hat";
        case StoreCategory::Glasses:
            return "glasses";
    }
    return "unknown";
}
}  // namespace

PlayerAppearance* PlayerAppearance::GetInstance() { return GetInstanceOf(m_Instance); }

void PlayerAppearance::OnStart() {
    m_HeadID = ProgressManager::GetCharacterItem(StoreCategory::Hat);
    m_EyesID = ProgressManager::GetCharacterItem(StoreCategory::Glasses);
    // ApplyItem is enough here, since the progress already holds these ids; SetItem would only
    // write them back.
    if (m_HeadID >= 0) ApplyItem(StoreCategory::Hat, m_HeadID);
    if (m_EyesID >= 0) ApplyItem(StoreCategory::Glasses, m_EyesID);
}

void PlayerAppearance::SetItem(StoreCategory cat, int id) {
    // Checked first: otherwise the slot would be emptied and a worn id kept
    // that nothing can put on again.
    if (!ItemFor(cat, id, "put on")) return;
    // Must come before the new id is stored: UnSetItem learns what to take off from the progress,
    // which SetCharacterItem overwrites.
    UnSetItem(cat);
    ApplyItem(cat, id);
    ProgressManager::SetCharacterItem(cat, id);
    ProgressManager::SelectItem(id);
}

void PlayerAppearance::UnSetItem(StoreCategory cat) {
    // Kept in a local, because the slot is set to -1 before UnselectItem needs the old id.
    const int id = ProgressManager::GetCharacterItem(cat);
    if (id < 0) return;
    RemoveItem(cat, id);
    ProgressManager::SetCharacterItem(cat, -1);
    ProgressManager::UnselectItem(id);
}

// Leaves the progress untouched, so a display model can wear an item the player has not chosen. It
// does not take off what is already in the slot; the caller does that first.
void PlayerAppearance::ApplyItem(StoreCategory cat, int id) {
    if (const ShopItemParameter* item = ItemFor(cat, id, "put on"))
        item->ApplyToModel(gameObject(), SlotOf(cat));
}

void PlayerAppearance::RemoveItem(StoreCategory cat, int id) {
    // An empty slot is normal, so it returns before ItemFor could log a warning about id -1.
    if (id < 0) return;
    // The item is looked up even for removal, because its kind decides how it comes off.
    if (const ShopItemParameter* item = ItemFor(cat, id, "taken off"))
        item->RemoveFromModel(gameObject(), SlotOf(cat));
}

// Answers from the fields that OnStart fills, not from the progress.
int PlayerAppearance::GetID(StoreCategory cat) const {
    switch (cat) {
        case StoreCategory::Hat:
            return m_HeadID;
        case StoreCategory::Glasses:
            return m_EyesID;
    }
    return 0;
}

Transform* PlayerAppearance::SlotOf(StoreCategory cat) const {
    switch (cat) {
        case StoreCategory::Hat:
            return m_HatTransform.Get();
        case StoreCategory::Glasses:
            return m_EyesTransform.Get();
    }
    return nullptr;
}

// Gives null after a warning, either for a missing catalogue or for an id outside it. The what
// argument completes the message: "put on" yields "The hat item 7 cannot be put on ...".
const ShopItemParameter* PlayerAppearance::ItemFor(StoreCategory cat, int id, const char* what) const {
    const std::string asked = std::string("The ") + SlotName(cat) + " item " + std::to_string(id) +
                              " cannot be " + what + " " + name();
    if (!m_ItemList) {
        Log::Warning(asked + ": there is no item catalogue", this);
        return nullptr;
    }
    const ShopItemParameter* item = m_ItemList->GetItem(id);
    if (!item)
        Log::Warning(asked + ": it is not in the item catalogue \"" + m_ItemList->Name() + "\" (" +
                         m_ItemList->IdRange() + ")",
                     this);
    return item;
}
