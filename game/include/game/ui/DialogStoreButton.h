#pragma once
// One item's button in the store: the item's icon and one of three looks
// over it, for an item that is locked (the price with the coin and a lock),
// owned and not worn (ready to put on), or worn (the check). A tap on the
// button hands the item's id to whoever set the button up.
//
// Set in the button's template: m_BuyButton, m_SelectButton and
// m_SelectedButton (the three looks), m_Price (the price text inside the
// locked look), m_Icon (the item's picture) and m_ActionButton (what is
// tapped).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class GameObject;
class Image;
class ShopItemParameter;
class Text;

class DialogStoreButton : public Component {
public:
    Ref<GameObject> m_BuyButton;
    Ref<GameObject> m_SelectButton;
    Ref<GameObject> m_SelectedButton;
    Ref<Text> m_Price;
    Ref<Image> m_Icon;
    Ref<Button> m_ActionButton;
    int m_ID = -1;

    // Shows item `v` as item `id`; a tap then runs onButtonPressed(id).
    void Setup(const ShopItemParameter& v, int id, std::function<void(int)> onButtonPressed);
    // Locked: the buy look; owned: the put-on look, or the worn look when selected.
    void Refresh(bool locked, bool selected);
};
