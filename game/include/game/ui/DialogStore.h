#pragma once
// The menu's store: one button per item of the catalogue, each showing its
// icon and price. A tap buys a locked item the wallet can pay for (and puts
// it on), puts an owned item on (taking off what its slot held) or takes a
// worn one off, on the menu's hero (PlayerAppearance); a tap the wallet
// cannot pay for only shakes the wallet.
//
// Two tabs: "Categories/Clothes" shows the hats (the scroll list "Clothes"),
// "Categories/Accesories" the glasses (the scroll list "Accesories"); the
// open tab's button shows its child "Off". A slide dialog over the menu
// that keeps the wallet in view, coming in from the left edge.
//
// It registers itself when created, so the menu finds it from its first
// frame (the badge on the store button counts what the wallet could buy);
// the buttons are made then too, once per menu.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/progress/LevelData.h"
#include "game/ui/MenuStore.h"
#include "game/ui/ShopItemList.h"

class DialogStoreButton;
class GameObject;
class RectTransform;

class DialogStore : public Component, public MenuStore {
public:
    static constexpr int kColumns = 3;

    static inline Ref<DialogStore> m_Instance;

    Ref<GameObject> m_Dialog;
    std::string m_ButtonReference = "StoreButton";  // template of an item button (content/templates)
    std::shared_ptr<const ShopItemList> m_ClothesParameters;  // the catalogue (data asset by name in files)
    Ref<GameObject> m_CloseButton;
    Ref<GameObject> m_AccesoriesButton;
    Ref<GameObject> m_ClothesButton;
    Ref<GameObject> m_ClothesScroll;
    Ref<GameObject> m_AccesoriesScroll;
    Event<> m_OnStoreOpened;
    Event<> m_OnStoreClosed;
    Ref<RectTransform> m_ItemParent;                    // "Clothes/Viewport/Content": the hats' grid
    Ref<RectTransform> m_AccesoriesParent;              // "Accesories/Viewport/Content": the glasses' grid
    std::vector<Ref<DialogStoreButton>> m_ItemButtons;  // in id order

    static DialogStore* GetInstance();

    void OpenStore() override;
    void CloseDialog();
    // 0: the hats' tab, 1: the glasses' tab.
    void OpenCategory(int id);
    void ItemButtonPressed(int id);
    int GetPurchasableItemCount() override;
    void CreateButtons();
    // Fits each grid's height to its buttons: 2 x top padding + (cell height
    // + spacing) x ((n + 3) / 3), three to a row.
    void Recalcultate();
    void RefreshButtonStates();
    void ApplyClothes(int id);
    void RemoveClothes(int id);

    // The grid an item's button goes in: hats in the first tab, glasses in the second.
    RectTransform* GridFor(StoreCategory category) const;
    // The height a grid gets for n buttons.
    static float GridHeight(int topPadding, float cellHeight, float spacing, int n);

    void OnCreate() override;

private:
    GameObject* Child(const char* path) const;
    void FitGrid(RectTransform* grid) const;
};
