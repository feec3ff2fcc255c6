/*
 * Runs the main menu: its buttons, the coin bar and the badge on the store button. OnStart finds
 * these children by path, ties the buttons to their actions and fills in the numbers. A button for
 * another dialog opens that dialog first and then calls ShowUI(false, ...) to clear the menu away,
 * so a missing dialog leaves the menu in place; ShowUI(true, ...) brings it back.
 */
#include "game/ui/DialogHud.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/tween/TweenScale.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/ProgressManager.h"
#include "game/tweens/TweenAnchorPosition.h"
#include "game/ui/DialogForParents.h"
#include "game/ui/DialogLevelSelect.h"
#include "game/ui/DialogSettings.h"
#include "game/ui/MenuStore.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogHud).Field("m_Dialog", &DialogHud::m_Dialog);

namespace {
// Runs `action` on the component while it lives, when the object's button is clicked.
template <class T>
void OnClick(GameObject* g, T* owner, void (T::*action)()) {
    // Child has already warned of a missing object, so it is passed over quietly here; an object
    // without a Button gets a warning of its own.
    if (!g) return;
    Button* b = g->GetComponent<Button>();
    if (!b) {
        Log::Warning("Button " + g->name + " has nothing to click", g);
        return;
    }
    Ref<T> ref = owner;
    b->onClick.AddListener([ref, action] {
        if (T* o = ref.Get()) (o->*action)();
    });
}

void Slide(GameObject* g, const Vec3& to) {
    TweenAnchorPosition::Begin(g, DialogHud::kShowDuration, to, nullptr, Tweener::Method::EaseInOut);
}
}  // namespace

DialogHud* DialogHud::GetInstance() { return GetInstanceOf(m_Instance); }

GameObject* DialogHud::Child(const char* path) const {
    GameObject* panel = m_Dialog.Get();
    // No warning at this point: OnStart reports the missing panel once, and otherwise every child
    // looked up would add another.
    if (!panel) return nullptr;
    Transform* t = panel->transform.Find(path);
    if (!t) {
        Log::Warning(std::string("Menu panel has no child ") + path, this);
        return nullptr;
    }
    return t->gameObject();
}

void DialogHud::OnStart() {
    m_Instance = this;
    if (!m_Dialog.Get()) Log::Error("DialogHud has no panel (m_Dialog)", this);
    m_PlayButton = Child("Play");
    m_ShopButton = Child("Store");
    m_SettingsButton = Child("Settings");
    m_InfoButton = Child("Info");
    m_StoreNotification = Child("Store/Notification");
    if (GameObject* t = Child("Store/Notification/Text")) m_StoreNotificationText = t->GetComponent<Text>();
    m_GoldBar = Child("Coins");
    if (GameObject* t = Child("Coins/Animation/Text")) m_GoldText = t->GetComponent<Text>();
    if (GameObject* a = Child("Coins/Animation")) m_GoldAnimation = a->GetComponent<Animation>();

    UIHelpers::SetUpButtonScales(m_PlayButton, 0.85f, 1.3f);
    UIHelpers::SetUpButtonScales(m_ShopButton, 0.7f, 0.8f);
    UIHelpers::SetUpButtonScales(m_InfoButton, 0.7f, 0.8f);
    // The part to click is this child, while the whole "Settings" object is what ShowUI slides in
    // and out.
    GameObject* settingsToggle = Child("Settings/Button");
    UIHelpers::SetUpButtonScales(settingsToggle, 0.85f, 1.0f);

    OnClick(m_PlayButton.Get(), this, &DialogHud::Play);
    OnClick(m_ShopButton.Get(), this, &DialogHud::OpenStore);
    OnClick(m_InfoButton.Get(), this, &DialogHud::OpenForParents);
    OnClick(settingsToggle, this, &DialogHud::ToggleSettings);

    RefreshCoinCount();
    RefreshPurchasableCount();
    // Comes after the lookups because OpenStore slides the controls they found. The flag is
    // cleared even if no store was there to open, so the next visit to the menu starts as usual.
    if (m_OpenStore) {
        OpenStore();
        m_OpenStore = false;
    }
}

void DialogHud::Play() {
    DialogLevelSelect* select = DialogLevelSelect::GetInstance();
    if (!select) {
        Log::Warning("No level selection in the menu", this);
        return;
    }
    select->OpenDialog();
    ShowUI(false, true);
}

void DialogHud::OpenStore() {
    // Without a store the menu stays as it is: hiding it would leave the
    // child with nothing on screen and no way back.
    MenuStore* store = MenuStore::Registered();
    if (!store) {
        Log::Warning("No store in the menu", this);
        return;
    }
    store->OpenStore();
    // The false keeps the coin bar in view while the store is open; the level selection and the
    // parents' panel pass true and send it away.
    ShowUI(false, false);
}

void DialogHud::OpenForParents() {
    DialogForParents* parents = DialogForParents::GetInstance();
    if (!parents) {
        Log::Warning("No information for parents in the menu", this);
        return;
    }
    parents->OpenForParents();
    ShowUI(false, true);
}

void DialogHud::ShowUI(bool value, bool hideCoins) {
    Slide(m_ShopButton, value ? kStoreShown : kStoreHidden);
    Slide(m_SettingsButton, value ? kSettingsShown : kSettingsHidden);
    Slide(m_InfoButton, value ? kInfoShown : kInfoHidden);
    // The play button shrinks to nothing where the others slide. Its easing and delay are set on
    // the tween that Begin returns, which may be null.
    if (TweenScale* t = TweenScale::Begin(m_PlayButton, kShowDuration, Vec3(value ? 1.0f : 0.0f))) {
        t->method = Tweener::Method::EaseInOut;
        t->delay = 0.0f;
    }
    // `hideCoins` says whether the coin bar takes part, not which way it goes: ShowUI(true, true)
    // slides it back into view, and with false it stays where it is.
    if (hideCoins) Slide(m_GoldBar, value ? kCoinsShown : kCoinsHidden);
    // Whether it is open or not: the drawer must not stay out over a dialog.
    if (!value) CloseSettings();
    // Counted again at each change of view, so the badge is up to date when the menu returns from
    // the store.
    RefreshPurchasableCount();
}

void DialogHud::RefreshCoinCount() {
    if (Text* t = m_GoldText.Get()) t->text = std::to_string(ProgressManager::GetCoinCount());
}

void DialogHud::RefreshPurchasableCount() {
    MenuStore* store = MenuStore::Registered();
    // No store counts as no items, which hides the badge.
    int n = store ? store->GetPurchasableItemCount() : 0;
    if (GameObject* badge = m_StoreNotification.Get()) badge->SetActive(n > 0);
    if (Text* t = m_StoreNotificationText.Get()) t->text = std::to_string(n);
}

void DialogHud::NoMoneyEffect() {
    if (Animation* a = m_GoldAnimation.Get()) {
        // A shake already under way starts again, so every refused tap shows.
        if (a->IsPlaying()) a->Rewind();
        a->Play();
    }
}

void DialogHud::ToggleSettings() {
    if (DialogSettings* settings = DialogSettings::GetInstance()) settings->ToggleSettings();
}

void DialogHud::CloseSettings() {
    if (DialogSettings* settings = DialogSettings::GetInstance()) settings->CloseSettings();
}
