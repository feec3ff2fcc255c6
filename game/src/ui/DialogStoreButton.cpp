/*
 * Fills one shop button with an item's data and shows the state of that item. Setup writes the
 * icon and price and hooks the tap up to the caller's function, while Refresh switches between the
 * buy, select and selected objects. Both skip references that are not set, so a partly wired
 * button still shows what it has.
 */
#include "game/ui/DialogStoreButton.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ShopItemParameter.h"

HH_COMPONENT(DialogStoreButton)
    .Field("m_BuyButton", &DialogStoreButton::m_BuyButton)
    .Field("m_SelectButton", &DialogStoreButton::m_SelectButton)
    .Field("m_SelectedButton", &DialogStoreButton::m_SelectedButton)
    .Field("m_Price", &DialogStoreButton::m_Price)
    .Field("m_Icon", &DialogStoreButton::m_Icon)
    .Field("m_ActionButton", &DialogStoreButton::m_ActionButton)
    .Field("m_ID", &DialogStoreButton::m_ID);

// Each call adds one more listener to the action button, so a second call on the same button would
// make one tap report twice.
void DialogStoreButton::Setup(const ShopItemParameter& v, int id, std::function<void(int)> onButtonPressed) {
    m_ID = id;
    if (Image* icon = m_Icon.Get()) {
        icon->sprite = v.m_Sprite;
        if (RectTransform* rt = icon->gameObject()->GetComponent<RectTransform>())
            rt->anchoredPosition = v.m_SpritePosition;
        icon->transform().SetLocalScale(Vec3(v.m_SpriteSize.x, v.m_SpriteSize.y, 0.0f));
    }
    if (Text* price = m_Price.Get()) price->text = std::to_string(v.m_Price);
    // Looked up after the icon and price are filled, so an item that cannot be tapped is still
    // drawn before the warning.
    Button* action = m_ActionButton.Get();
    if (!action) {
        Log::Warning("Store button of item " + std::to_string(id) + " has nothing to tap (m_ActionButton)",
                     this);
        return;
    }
    // The id is read when tapped, so the button answers for the item it shows.
    Ref<DialogStoreButton> self = this;
    action->onClick.AddListener([self, pressed = std::move(onButtonPressed)] {
        if (DialogStoreButton* b = self.Get(); b && pressed) pressed(b->m_ID);
    });
}

// At most one of the three shows, and locked wins: with locked and selected both true, only the
// buy object is active.
void DialogStoreButton::Refresh(bool locked, bool selected) {
    if (GameObject* g = m_BuyButton.Get()) g->SetActive(locked);
    if (GameObject* g = m_SelectButton.Get()) g->SetActive(!locked && !selected);
    if (GameObject* g = m_SelectedButton.Get()) g->SetActive(selected && !locked);
}
