/*
 * Runs the clothes store: it makes a button for each catalogue item, sells locked items for coins
 * and puts owned ones on or takes them off. An item's id is its index both in the catalogue and in
 * m_ItemButtons, and presses, refreshes and price lookups all depend on the two staying in step.
 * Items are split between two grids by category, and one grid's list is shown at a time. A press
 * goes through purchase, then wearing, then a refresh of all buttons from the saved progress.
 */
#include "game/ui/DialogStore.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BackButtonManager.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/DialogHud.h"
#include "game/ui/DialogStoreButton.h"
#include "game/ui/ItemCatalogueField.h"
#include "game/ui/PlayerAppearance.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogStore)
    .Field("m_Dialog", &DialogStore::m_Dialog)
    .Field("m_ButtonReference", &DialogStore::m_ButtonReference)
    .Property(
        "m_ClothesParameters",
        [](DialogStore& d, const Json& j) { ReadItemCatalogue(d.m_ClothesParameters, j); },
        [](const DialogStore& d) { return WriteItemCatalogue(d.m_ClothesParameters); });

namespace {
// A null object is skipped without a word, since Child has already warned about it. The listener
// checks its Ref, so a late click cannot reach a destroyed store.
template <class Fn>
void OnClick(GameObject* g, DialogStore* owner, Fn fn) {
    if (!g) return;
    Button* b = g->GetComponent<Button>();
    if (!b) {
        Log::Warning("Button " + g->name + " has nothing to click", g);
        return;
    }
    Ref<DialogStore> ref = owner;
    b->onClick.AddListener([ref, fn] {
        if (DialogStore* d = ref.Get()) fn(*d);
    });
}

void SetActive(GameObject* g, bool value) {
    if (g) g->SetActive(value);
}

GameObject* ChildOf(GameObject* g, const char* path) {
    if (!g) return nullptr;
    Transform* t = g->transform.Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

DialogStore* DialogStore::GetInstance() { return GetInstanceOf(m_Instance); }

// Warns only when the panel exists; a missing panel is reported once by OnCreate.
GameObject* DialogStore::Child(const char* path) const {
    GameObject* g = ChildOf(m_Dialog.Get(), path);
    if (!g && m_Dialog.Get()) Log::Warning(std::string("Store panel has no child ") + path, this);
    return g;
}

void DialogStore::OnCreate() {
    m_Instance = this;
    // Done before the panel check, so the store is registered even when it has nothing to show.
    MenuStore::Register(this);
    if (!m_Dialog.Get()) {
        Log::Error("DialogStore has no panel (m_Dialog)", this);
        return;
    }
    m_CloseButton = Child("Close");
    // The spelling "Accesories" is part of the lookup path and must match the name of the child in
    // the scene.
    m_AccesoriesButton = Child("Categories/Accesories");
    m_ClothesButton = Child("Categories/Clothes");
    m_ClothesScroll = Child("Clothes");
    m_AccesoriesScroll = Child("Accesories");
    if (GameObject* g = Child("Clothes/Viewport/Content")) m_ItemParent = g->GetComponent<RectTransform>();
    if (GameObject* g = Child("Accesories/Viewport/Content"))
        m_AccesoriesParent = g->GetComponent<RectTransform>();

    OnClick(m_ClothesButton.Get(), this, [](DialogStore& d) { d.OpenCategory(0); });
    OnClick(m_AccesoriesButton.Get(), this, [](DialogStore& d) { d.OpenCategory(1); });
    OnClick(m_CloseButton.Get(), this, [](DialogStore& d) { d.CloseDialog(); });

    UIHelpers::SetUpButtonScales(m_CloseButton, 0.85f, 1.0f);
    UIHelpers::SetUpButtonScales(m_ClothesButton, 0.9f, 1.0f);
    UIHelpers::SetUpButtonScales(m_AccesoriesButton, 0.9f, 1.0f);

    // Comes last because each button is placed in one of the grids found above.
    CreateButtons();
}

// Glasses go to the accessories grid and every other category to the clothes grid. The result is
// null if that grid was not found.
RectTransform* DialogStore::GridFor(StoreCategory category) const {
    return category == StoreCategory::Glasses ? m_AccesoriesParent.Get() : m_ItemParent.Get();
}

void DialogStore::CreateButtons() {
    if (!m_ClothesParameters) {
        Log::Error("DialogStore has no item catalogue (m_ClothesParameters)", this);
        return;
    }
    // One flag per grid, index 1 for glasses and 0 for the rest, so a missing grid is logged once
    // and not for each of its items.
    bool gridMissing[2] = {false, false};
    for (int id = 0; id < m_ClothesParameters->Count(); ++id) {
        const ShopItemParameter* item = m_ClothesParameters->GetItem(id);
        RectTransform* grid = GridFor(item->m_Category);
        if (!grid) {
            bool& said = gridMissing[item->m_Category == StoreCategory::Glasses ? 1 : 0];
            if (!said)
                Log::Error(std::string("Store has no grid for its ") +
                               (item->m_Category == StoreCategory::Glasses ? "glasses" : "hats") +
                               ": they cannot be bought",
                           this);
            said = true;
            m_ItemButtons.emplace_back();  // keeps the ids in step with the buttons
            continue;
        }
        GameObject* copy = Engine::Get().InstantiateTemplate(m_ButtonReference, &grid->transform());
        DialogStoreButton* button = copy ? copy->GetComponent<DialogStoreButton>() : nullptr;
        if (!button) {
            // Every item would fail the same way: the store stays empty.
            Log::Error("Store cannot make its item buttons from the template \"" + m_ButtonReference + "\"" +
                           (copy ? " (it has no DialogStoreButton)" : ""),
                       this);
            // The half-made copy is not in m_ItemButtons yet, so it is destroyed separately. The
            // buttons made before it are destroyed next, and the list is emptied so that no id
            // points at one of them.
            if (copy) Destroy(copy);
            for (Ref<DialogStoreButton>& b : m_ItemButtons)
                if (DialogStoreButton* made = b.Get()) Destroy(made->gameObject());
            m_ItemButtons.clear();
            return;
        }
        copy->name = "Item" + std::to_string(id);
        copy->SetActive(true);
        Ref<DialogStore> self = this;
        // The button reports its own id when pressed, and the Ref guards against a store that is
        // gone by then.
        button->Setup(*item, id, [self](int pressed) {
            if (DialogStore* d = self.Get()) d->ItemButtonPressed(pressed);
        });
        m_ItemButtons.emplace_back(button);
    }
}

// The panel is switched on before its category is chosen and the slide starts. Button states are
// refreshed on each opening, because coins, locks and the worn items may have changed since the
// last one.
void DialogStore::OpenStore() {
    UIHelpers::PlayClickSound();
    Ref<DialogStore> self = this;
    if (BackButtonManager* back = BackButtonManager::GetInstance())
        back->RegisterButton(this, [self] {
            if (DialogStore* d = self.Get()) d->CloseDialog();
        });
    if (DialogHud* hud = DialogHud::GetInstance()) hud->ShowUI(false, false);
    SetActive(m_Dialog.Get(), true);
    OpenCategory(0);
    UIHelpers::SlideIn(m_Dialog, UIHelpers::kStoreOpenPosition);
    m_OnStoreOpened.Invoke();
    RefreshButtonStates();
    Recalcultate();
}

// Undoes OpenStore: the back key entry goes, the HUD returns and the panel slides out. Listeners
// of m_OnStoreClosed are called when the slide starts, without waiting for its end.
void DialogStore::CloseDialog() {
    UIHelpers::PlayClickSound();
    if (BackButtonManager* back = BackButtonManager::GetInstance()) back->Unregister(this);
    if (DialogHud* hud = DialogHud::GetInstance()) hud->ShowUI(true, false);
    UIHelpers::SlideOut(m_Dialog, UIHelpers::kStoreClosedPosition);
    m_OnStoreClosed.Invoke();
}

// Sets both sides on every call, so whichever category was open before is closed. 0 is clothes and
// 1 is accessories; any other id hides both lists.
void DialogStore::OpenCategory(int id) {
    SetActive(m_AccesoriesScroll.Get(), id == 1);
    SetActive(ChildOf(m_AccesoriesButton.Get(), "Off"), id == 1);
    SetActive(m_ClothesScroll.Get(), id == 0);
    SetActive(ChildOf(m_ClothesButton.Get(), "Off"), id == 0);
}

// The top padding is counted twice to leave the same room at the bottom. The division is done in
// whole numbers before the cast, so the height grows by full rows, each a cell plus its spacing.
float DialogStore::GridHeight(int topPadding, float cellHeight, float spacing, int n) {
    return static_cast<float>(2 * topPadding) +
           (cellHeight + spacing) * static_cast<float>((n + 3) / kColumns);
}

void DialogStore::FitGrid(RectTransform* grid) const {
    if (!grid) return;
    auto* layout = grid->gameObject()->GetComponent<GridLayoutGroup>();
    if (!layout) {
        Log::Warning("Store grid " + grid->gameObject()->name + " has no grid layout", this);
        return;
    }
    int n = 0;
    // Counts the buttons that sit directly in this grid. Empty entries, kept for items without a
    // grid, give a null button and are passed over.
    for (const Ref<DialogStoreButton>& b : m_ItemButtons)
        if (DialogStoreButton* button = b.Get(); button && button->transform().parent() == &grid->transform())
            ++n;
    // Only the height is computed; the width is handed back as it was.
    const Vec2 size = grid->Size();
    grid->SetSize(Vec2(size.x, GridHeight(layout->padding.top, layout->cellSize.y, layout->spacing.y, n)));
}

void DialogStore::Recalcultate() {
    FitGrid(m_ItemParent.Get());
    // If both categories share one grid, the first call has already fitted it.
    if (m_AccesoriesParent.Get() != m_ItemParent.Get()) FitGrid(m_AccesoriesParent.Get());
}

// The index serves as the item id, which is why CreateButtons adds an empty entry for an item it
// cannot place.
void DialogStore::RefreshButtonStates() {
    for (std::size_t id = 0; id < m_ItemButtons.size(); ++id)
        if (DialogStoreButton* b = m_ItemButtons[id].Get())
            b->Refresh(ProgressManager::IsItemLocked(static_cast<int>(id)),
                       ProgressManager::IsItemSelected(static_cast<int>(id)));
}

void DialogStore::ItemButtonPressed(int id) {
    UIHelpers::PlayClickSound();
    // Only what the store shows can be bought: an id without a button is
    // none of its items.
    if (id < 0 || id >= static_cast<int>(m_ItemButtons.size()) ||
        !m_ItemButtons[static_cast<std::size_t>(id)] || !m_ClothesParameters ||
        !m_ClothesParameters->GetItem(id)) {
        Log::Warning("Store has no item " + std::to_string(id), this);
        return;
    }
    if (ProgressManager::IsItemLocked(id)) {
        // The price is tested before anything changes, so a refused purchase leaves coins and
        // locks alone. Having exactly the price is enough.
        const int price = m_ClothesParameters->GetItemPrice(id);
        if (ProgressManager::GetCoinCount() < price) {
            DialogHud* hud = DialogHud::GetInstance();
            if (Animation* a = hud ? hud->m_GoldAnimation.Get() : nullptr) {
                // A shake already under way starts again, so every refused tap shows.
                if (a->IsPlaying()) a->Rewind();
                a->Play();
            }
            return;
        }
        // With 100 coins and a locked item at 60, 40 coins remain and the item is unlocked. The
        // code then runs on to the wearing step, so one press both buys the item and puts it on.
        ProgressManager::AddCoins(-price);
        ProgressManager::UnlockItem(id);
        if (DialogHud* hud = DialogHud::GetInstance()) hud->RefreshCoinCount();
    }
    // For an owned item the press is a switch: a worn item comes off, any other goes on.
    if (ProgressManager::IsItemSelected(id))
        RemoveClothes(id);
    else
        ApplyClothes(id);
    // All buttons are refreshed, not just the pressed one, because putting an item on can change
    // which other item counts as selected.
    RefreshButtonStates();
}

// Reads the catalogue without a null test; ItemButtonPressed has checked both the catalogue and
// the id before calling.
void DialogStore::ApplyClothes(int id) {
    PlayerAppearance* hero = PlayerAppearance::GetInstance();
    if (!hero) {
        Log::Warning("Store has no hero to put item " + std::to_string(id) + " on", this);
        return;
    }
    hero->SetItem(m_ClothesParameters->GetItemCategory(id), id);
}

// An item is taken off by its category, so the hero is not told which id is leaving.
void DialogStore::RemoveClothes(int id) {
    PlayerAppearance* hero = PlayerAppearance::GetInstance();
    if (!hero) {
        Log::Warning("Store has no hero to take item " + std::to_string(id) + " off", this);
        return;
    }
    hero->UnSetItem(m_ClothesParameters->GetItemCategory(id));
}

// Prices are collected in id order, up to the shorter of the button list and the catalogue. If
// CreateButtons gave up and cleared its list, the count is taken over no items at all.
int DialogStore::GetPurchasableItemCount() {
    if (!m_ClothesParameters) return 0;
    std::vector<int> prices;
    const int n = std::min(static_cast<int>(m_ItemButtons.size()), m_ClothesParameters->Count());
    prices.reserve(static_cast<std::size_t>(n));
    for (int id = 0; id < n; ++id) prices.push_back(m_ClothesParameters->GetItemPrice(id));
    return CountPurchasable(ProgressManager::GetCoinCount(), prices);
}
