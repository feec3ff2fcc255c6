#pragma once
// The main menu's own buttons: play (opens the level selection), store,
// settings (the drawer of music and sound switches) and information for
// parents, the wallet bar and the badge on the store button counting the
// locked items the wallet could pay for.
//
// While a dialog is open over the menu, ShowUI(false, ...) slides the side
// buttons off the left edge, shrinks the play button to nothing and, for
// the level selection and the parents' panel, lifts the wallet bar above
// the top edge; the store keeps the wallet in view.
//
// Children of the panel (m_Dialog): "Play", "Store", "Settings" (whose
// child "Button" toggles the drawer), "Info", "Store/Notification" (the
// badge) with "Text", and "Coins" (the wallet bar) with "Animation" (its
// no-money shake) holding "Text".
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RunLocal.h"

class Animation;
class GameObject;
class Text;

class DialogHud : public Component {
public:
    static inline Ref<DialogHud> m_Instance;
    // Set by the level-complete dialog's store button: the next menu opens
    // the store at once. Class-wide for the run, consumed by that menu.
    static inline RunLocal<bool> m_OpenStore{false};

    // Anchored positions of the side buttons and the wallet, shown and hidden.
    static constexpr Vec3 kStoreShown{130.0f, 470.0f, 0.0f};
    static constexpr Vec3 kStoreHidden{-130.0f, 470.0f, 0.0f};
    static constexpr Vec3 kSettingsShown{130.0f, 130.0f, 0.0f};
    static constexpr Vec3 kSettingsHidden{-130.0f, 130.0f, 0.0f};
    static constexpr Vec3 kInfoShown{130.0f, 300.0f, 0.0f};
    static constexpr Vec3 kInfoHidden{-130.0f, 300.0f, 0.0f};
    static constexpr Vec3 kCoinsShown{-250.0f, -100.0f, 0.0f};
    static constexpr Vec3 kCoinsHidden{-250.0f, 100.0f, 0.0f};
    static constexpr float kShowDuration = 0.7f;

    Ref<GameObject> m_Dialog;
    Ref<GameObject> m_PlayButton;
    Ref<GameObject> m_ShopButton;
    Ref<GameObject> m_SettingsButton;
    Ref<GameObject> m_InfoButton;
    Ref<GameObject> m_StoreNotification;
    Ref<Text> m_StoreNotificationText;
    Ref<GameObject> m_GoldBar;
    Ref<Text> m_GoldText;
    Ref<Animation> m_GoldAnimation;

    static DialogHud* GetInstance();

    // The play button: opens the level selection and hides the menu with the wallet.
    void Play();
    // The store button: opens the registered store and hides the menu, keeping the wallet.
    void OpenStore();
    // The information button: opens the parents' panel and hides the menu with the wallet.
    void OpenForParents();
    void ShowUI(bool value, bool hideCoins);
    void RefreshCoinCount();
    void RefreshPurchasableCount();
    // The wallet's shake, for a purchase the wallet cannot pay.
    void NoMoneyEffect();

    void OnStart() override;

private:
    GameObject* Child(const char* path) const;
    void ToggleSettings();
    void CloseSettings();
};
