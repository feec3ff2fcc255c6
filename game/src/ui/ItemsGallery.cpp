/*
 * Dresses a set of display models one frame after start, pairing entry i of m_Hats and m_Glasses
 * with entry i of m_Models.
 */
#include "game/ui/ItemsGallery.h"

#include "engine/core/Reflection.h"
#include "game/ui/PlayerAppearance.h"

HH_COMPONENT(ItemsGallery)
    .Field("m_Models", &ItemsGallery::m_Models)
    .Field("m_Hats", &ItemsGallery::m_Hats)
    .Field("m_Glasses", &ItemsGallery::m_Glasses);

void ItemsGallery::OnStart() { StartRoutine(Dress()); }

Routine ItemsGallery::Dress() {
    // A frame later every model has put on its stored items: take those off first.
    co_await NextFrame{};
    // A list shorter than m_Models gives -1 for the rest, which leaves that slot bare.
    auto pick = [](const std::vector<int>& ids, std::size_t i) { return i < ids.size() ? ids[i] : -1; };
    for (std::size_t i = 0; i < m_Models.size(); ++i) {
        PlayerAppearance* model = m_Models[i].Get();
        if (!model) continue;
        for (StoreCategory cat : {StoreCategory::Hat, StoreCategory::Glasses}) {
            // GetID gives the id the model read at its own start; for -1, RemoveItem does nothing.
            model->RemoveItem(cat, model->GetID(cat));
            const int id = pick(cat == StoreCategory::Hat ? m_Hats : m_Glasses, i);
            if (id >= 0) model->ApplyItem(cat, id);
        }
    }
}
