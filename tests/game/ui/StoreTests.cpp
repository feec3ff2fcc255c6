// The menu's store, driven by taps on the real "Menu" scene: its buttons
// made from the shipped catalogue, the two tabs, buying (and being refused),
// putting on and taking off on the menu's hero, the badge as the wallet
// changes, and what the hero wears afterwards.
#include <string>
#include <vector>

#include "MenuScene.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/BackButtonManager.h"
#include "game/ui/DialogStore.h"
#include "game/ui/DialogStoreButton.h"
#include "game/ui/PlayerAppearance.h"

namespace {
// Items of content/data/Items.json the tests tap: the first rows of each tab.
enum : int {
    kFlower = 0,        // hat, 15
    kRoundGlasses = 1,  // glasses, 20
    kCap = 2,           // hat, 25
    kSunglasses = 3,    // glasses, 30
    kBow = 4,           // hat, 35
    kStarGlasses = 5,   // glasses, 45
    kPartyHat = 6,      // hat, 50
};

// Drives the store through the real menu scene: a test sets up progress through ProgressManager,
// opens the menu, taps, then reads the result from ProgressManager, the buttons and the hero.
// OpenStoreNow is for tests that start with the store open; the others open the menu themselves
// and fetch `store` by hand. Until one of the two has happened `store` is null, and Item, TapItem
// and Look need it.
class Store : public MenuScene {
protected:
    void OpenStoreNow() {
        OpenMenu();
        store = DialogStore::GetInstance();
        ASSERT_NE(store, nullptr);
        Tap("Canvas/Hud/Store");
        // Lets the panel finish sliding in, so later taps find the buttons at rest.
        Settle();
    }
    GameObject* Item(int id) {
        // The list is indexed by item id. An id past its end throws from at(), while an empty
        // entry is reported here with its id and handed back as null.
        DialogStoreButton* b = store->m_ItemButtons.at(static_cast<std::size_t>(id)).Get();
        EXPECT_NE(b, nullptr) << id;
        return b ? b->gameObject() : nullptr;
    }
    void TapItem(int id) { Tap(Item(id)); }
    // Which look an item's button shows: "buy", "select" or "selected" (or
    // a mix, which is a fault).
    std::string Look(int id) {
        DialogStoreButton* b = store->m_ItemButtons.at(static_cast<std::size_t>(id)).Get();
        // The words are joined, so two buttons showing at once give "buyselect" and none gives an
        // empty string. Neither equals a look the tests expect, so both fail the comparison.
        std::string look;
        if (b->m_BuyButton->activeSelf()) look += "buy";
        if (b->m_SelectButton->activeSelf()) look += "select";
        if (b->m_SelectedButton->activeSelf()) look += "selected";
        return look;
    }
    static std::string Wallet() { return DialogHud::GetInstance()->m_GoldText->text; }
    static std::string StoredRecord() { return Settings::GetString("LevelData", ""); }
    static PlayerAppearance* Hero() { return PlayerAppearance::GetInstance(); }
    // The names of what hangs under a slot's point on the menu's hero.
    static std::vector<std::string> Worn(Transform* point) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < point->childCount(); ++i) {
            GameObject* g = point->GetChild(i)->gameObject();
            // A model taken off can still hang under the point while it is being destroyed.
            // Counting it would make a replaced item look as if it were worn beside the new one.
            if (!g->IsDestroying()) names.push_back(g->name);
        }
        return names;
    }
    // Unlocks through ProgressManager without a tap, so a test can begin with owned items that
    // were never bought or put on in the store.
    static void Own(int id) { ProgressManager::UnlockItem(id); }

    DialogStore* store = nullptr;
};
}  // namespace

TEST(StoreGrid, HeightFollowsTheButtonsThreeToARow) {
    struct Case {
        int padding;
        float cell, spacing;
        int n;
        float height;
    };
    // The cases fit 2 x padding + (cell + spacing) x (n / 3 + 1), dividing in whole numbers. For
    // 14 buttons that is 14 / 3 + 1 = 5 rows and 2 x 10 + 195 x 5 = 995. Spacing is counted after
    // the last row too, and a multiple of three gets the extra row: 9 buttons give 4 x 100 = 400.
    for (const Case& c : std::initializer_list<Case>{
             {10, 200, 20, 6, 680},  // 2 x 10 + 220 x 3: a spare row after a full one
             {10, 200, 20, 5, 460},  // two rows
             {10, 200, 20, 0, 240},  // one empty row
             {10, 200, 20, 1, 240},
             {10, 180, 15, 14, 995},  // the shipped hats: five rows
             {0, 100, 0, 9, 400},
         }) {
        EXPECT_FLOAT_EQ(DialogStore::GridHeight(c.padding, c.cell, c.spacing, c.n), c.height)
            << c.n << " buttons";
    }
}

TEST_F(Store, HasAButtonForEveryItemInItsTabInIdOrder) {
    // The store is not opened here: the buttons must already exist once the menu is up, while the
    // panel is still hidden.
    OpenMenu();
    store = DialogStore::GetInstance();
    ASSERT_NE(store, nullptr);
    const ShopItemList& items = *store->m_ClothesParameters;
    // Stops the test on a size mismatch, since the loop below indexes the button list by item id
    // without a range check.
    ASSERT_EQ(store->m_ItemButtons.size(), static_cast<std::size_t>(items.Count()));
    int hats = 0, glasses = 0;
    for (int id = 0; id < items.Count(); ++id) {
        DialogStoreButton* b = store->m_ItemButtons[static_cast<std::size_t>(id)].Get();
        ASSERT_NE(b, nullptr) << id;
        // Index and id must agree, because Item and Look find a button by using the id as an
        // index.
        EXPECT_EQ(b->m_ID, id);
        const bool isGlasses = items.GetItemCategory(id) == StoreCategory::Glasses;
        (isGlasses ? glasses : hats)++;
        // The button must hang directly under the grid of its own category, or it would appear on
        // the wrong tab.
        EXPECT_EQ(b->transform().parent(), &store->GridFor(items.GetItemCategory(id))->transform()) << id;
        EXPECT_EQ(b->m_Price->text, std::to_string(items.GetItemPrice(id))) << id;
        EXPECT_EQ(b->m_Icon->sprite, items.GetItemSprite(id)) << id;
        EXPECT_EQ(b->m_Icon->gameObject()->GetComponent<RectTransform>()->anchoredPosition,
                  items.GetItem(id)->m_SpritePosition);
    }
    // Together 27 items. Both counts give 13 / 3 + 1 = 14 / 3 + 1 = 5 rows, which is why the two
    // grids are expected to be equally high in the opening test.
    EXPECT_EQ(hats, 14);
    EXPECT_EQ(glasses, 13);
    // Hats fill the first tab's grid in id order: Flower, Cap, Bow, ...
    Transform& grid = store->m_ItemParent->transform();
    // Ids run across both categories, so the position in a grid is not the id: item 1 is a pair of
    // glasses, which makes item 2 the second hat.
    EXPECT_EQ(grid.GetChild(0)->gameObject()->name, "Item0");
    EXPECT_EQ(grid.GetChild(1)->gameObject()->name, "Item2");
    EXPECT_EQ(store->m_AccesoriesParent->transform().GetChild(0)->gameObject()->name, "Item1");
}

TEST_F(Store, OpensOverTheMenuKeepingTheWalletAndClosesAgain) {
    OpenMenu();
    store = DialogStore::GetInstance();
    GameObject* panel = store->m_Dialog;
    EXPECT_FALSE(panel->activeSelf());
    Tap("Canvas/Hud/Store");
    // Checked before Settle: the panel is active and the back key registered from the tap itself,
    // not from the end of the slide.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(BackButtonManager::GetInstance()->IsRegistered(store));
    Settle();
    EXPECT_EQ(Anchored(panel), Vec2(-65, -26));
    EXPECT_EQ(Anchored(hud->m_ShopButton), Vec2(-130, 470)) << "the side buttons slid away";
    EXPECT_FLOAT_EQ(Scale(hud->m_PlayButton), 0.0f);
    EXPECT_EQ(Anchored(hud->m_GoldBar), Vec2(-250, -100)) << "the wallet stays while shopping";
    // Grids fitted to their buttons: 14 hats and 13 glasses make five rows each.
    EXPECT_FLOAT_EQ(store->m_ItemParent->Size().y, 995.0f);
    EXPECT_FLOAT_EQ(store->m_AccesoriesParent->Size().y, 995.0f);

    Tap("Canvas/Store/Close");
    // Closing gives up the back key at once, although the panel stays active until it has slid
    // out.
    EXPECT_FALSE(BackButtonManager::GetInstance()->IsRegistered(store));
    EXPECT_TRUE(panel->activeSelf()) << "it slides out first";
    Settle();
    EXPECT_FALSE(panel->activeSelf());
    // Only x differs from the open position, so the panel moves sideways: -65 when open, -1028
    // when closed.
    EXPECT_EQ(Anchored(panel), Vec2(-1028, -26));
    EXPECT_EQ(Anchored(hud->m_ShopButton), Vec2(130, 470));
    EXPECT_FLOAT_EQ(Scale(hud->m_PlayButton), 1.0f);
}

TEST_F(Store, TheBackKeyClosesTheStore) {
    OpenStoreNow();
    // The way out that does not use the Close button. It must end in the same state, with the
    // panel hidden and the side buttons back at x 130.
    PressBackKey();
    Settle();
    EXPECT_FALSE(store->m_Dialog->activeSelf());
    EXPECT_EQ(Anchored(hud->m_InfoButton), Vec2(130, 300));
}

TEST_F(Store, TheTabsSwitchBetweenHatsAndGlasses) {
    OpenStoreNow();
    GameObject* hats = store->m_ClothesScroll;
    GameObject* glasses = store->m_AccesoriesScroll;
    // Despite its name, the "Off" child is the mark that shows while its tab is open, as the
    // checks in `shows` require.
    GameObject* hatsOn = Find("Canvas/Store/Categories/Clothes/Off");
    GameObject* glassesOn = Find("Canvas/Store/Categories/Accesories/Off");
    auto shows = [&](bool hatsShown) {
        // The lists are checked in the hierarchy, because they must be visible along with the
        // parents that hold them; the marks are checked by their own switch.
        EXPECT_EQ(hats->activeInHierarchy(), hatsShown);
        EXPECT_EQ(glasses->activeInHierarchy(), !hatsShown);
        EXPECT_EQ(hatsOn->activeSelf(), hatsShown) << "the open tab is marked";
        EXPECT_EQ(glassesOn->activeSelf(), !hatsShown);
    };
    shows(true);  // the store opens on the hats
    struct Step {
        const char* tab;
        bool hatsShown;
    };
    // The second tap falls on the tab that is already open and must change nothing. The steps
    // share one open store, so each starts from the state the last one left.
    for (const Step& s : std::initializer_list<Step>{{"Canvas/Store/Categories/Accesories", false},
                                                     {"Canvas/Store/Categories/Accesories", false},
                                                     {"Canvas/Store/Categories/Clothes", true},
                                                     {"Canvas/Store/Categories/Accesories", false}}) {
        Tap(s.tab);
        SCOPED_TRACE(s.tab);
        shows(s.hatsShown);
    }
    // Closed on the glasses, it opens on the hats again.
    Tap("Canvas/Store/Close");
    Settle();
    Tap("Canvas/Hud/Store");
    // No Settle before this check: the hats must be showing as soon as the store is opened, not
    // once the slide ends.
    shows(true);
}

TEST_F(Store, ATapTheWalletCannotPayOnlyShakesTheWallet) {
    // One coin short of the flower's 15, the closest wallet that must still be refused.
    ProgressManager::AddCoins(14);
    OpenStoreNow();
    // Taken after the store has opened, so the comparison below covers the tap alone and not what
    // opening may write.
    const std::string before = StoredRecord();
    Animation* shake = hud->m_GoldAnimation;
    // If the wallet were already shaking, the check after the tap would prove nothing.
    ASSERT_FALSE(shake->IsPlaying());
    const int clicks = Clicks();
    TapItem(kFlower);  // 15 coins
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(shake->IsPlaying());
    EXPECT_EQ(ProgressManager::GetCoinCount(), 14);
    EXPECT_TRUE(ProgressManager::IsItemLocked(kFlower));
    EXPECT_EQ(Look(kFlower), "buy");
    EXPECT_EQ(Hero()->m_HatTransform->childCount(), 0u);
    EXPECT_EQ(StoredRecord(), before) << "nothing stored changes";
    EXPECT_EQ(Wallet(), "14");
}

TEST_F(Store, BuyingPaysUnlocksAndPutsOnInPlaceOfTheSlotsItem) {
    // Owning an item, wearing it in a slot and being marked as selected are set by three separate
    // calls. They come before the menu opens, because the hero is expected to be dressed already
    // when the store is first looked at.
    Own(kRoundGlasses);
    ProgressManager::SetCharacterItem(StoreCategory::Glasses, kRoundGlasses);
    ProgressManager::SelectItem(kRoundGlasses);
    ProgressManager::AddCoins(100);
    OpenStoreNow();
    Tap("Canvas/Store/Categories/Accesories");
    ASSERT_EQ(Worn(Hero()->m_EyesTransform), std::vector<std::string>{"RoundGlasses"});
    EXPECT_EQ(Look(kRoundGlasses), "selected");
    EXPECT_EQ(Look(kStarGlasses), "buy");

    TapItem(kStarGlasses);  // 45 coins
    // 100 - 45 = 55. The stored count and the text on the wallet must both change with the tap,
    // without waiting for a frame.
    EXPECT_EQ(ProgressManager::GetCoinCount(), 55);
    EXPECT_EQ(Wallet(), "55");
    EXPECT_FALSE(ProgressManager::IsItemLocked(kStarGlasses));
    EXPECT_TRUE(ProgressManager::IsItemSelected(kStarGlasses));
    EXPECT_FALSE(ProgressManager::IsItemSelected(kRoundGlasses)) << "taken off: one item a slot";
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Glasses), kStarGlasses);
    // -1 stands for an empty slot.
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), -1) << "the other slot is left alone";
    EXPECT_EQ(Look(kStarGlasses), "selected");
    EXPECT_EQ(Look(kRoundGlasses), "select");
    // Progress and button looks are read straight after the tap; the models on the hero are read
    // one frame later.
    te.Frames(1);
    EXPECT_EQ(Worn(Hero()->m_EyesTransform), std::vector<std::string>{"StarGlasses"});
    EXPECT_EQ(Hero()->m_HatTransform->childCount(), 0u);
}

TEST_F(Store, PuttingOnAnOwnedItemReplacesTheSlotsItemAndLeavesTheOther) {
    for (int id : {kFlower, kCap, kBow, kSunglasses}) Own(id);
    ProgressManager::AddCoins(7);
    OpenStoreNow();
    struct Step {
        int tap;
        int hat, glasses;  // worn ids after the tap
        const char* hatModel;
    };
    // The rows run in order on one store, so each expected pair builds on the row before. Bow
    // appears twice running: the first tap puts it on and the second takes it off, leaving the hat
    // slot at -1 and the sunglasses untouched.
    for (const Step& s : std::initializer_list<Step>{
             {kFlower, kFlower, -1, "Flower"},
             {kCap, kCap, -1, "Cap"},  // replaces the flower
             {kSunglasses, kCap, kSunglasses, "Cap"},
             {kBow, kBow, kSunglasses, "Bow"},
             {kBow, -1, kSunglasses, nullptr},  // a worn item tapped comes off
             {kCap, kCap, kSunglasses, "Cap"},
         }) {
        // The sunglasses are on the other tab, so it is opened for the tap and the hats are
        // brought back afterwards. Without that the next hat's button would be hidden and take no
        // tap.
        if (s.tap == kSunglasses) Tap("Canvas/Store/Categories/Accesories");
        TapItem(s.tap);
        if (s.tap == kSunglasses) Tap("Canvas/Store/Categories/Clothes");
        te.Frames(1);
        SCOPED_TRACE("tapped item " + std::to_string(s.tap));
        EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), s.hat);
        EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Glasses), s.glasses);
        // Checks the three owned hats after each tap, so the hat that was replaced is also seen to
        // return to "select".
        for (int id : {kFlower, kCap, kBow}) EXPECT_EQ(Look(id), id == s.hat ? "selected" : "select") << id;
        EXPECT_EQ(Look(kSunglasses), s.glasses == kSunglasses ? "selected" : "select");
        std::vector<std::string> hat;
        // A null model leaves the list empty, which is what a bare hat slot must give.
        if (s.hatModel) hat.push_back(s.hatModel);
        EXPECT_EQ(Worn(Hero()->m_HatTransform), hat);
        EXPECT_EQ(ProgressManager::GetCoinCount(), 7) << "owned items cost nothing";
    }
    for (int id : {kFlower, kBow}) EXPECT_FALSE(ProgressManager::IsItemSelected(id)) << id;
}

TEST_F(Store, TheBadgeCountsWhatTheWalletCouldBuy) {
    // The catalogue's first prices: 15, 20, 25, 30, 35, 45, 50, 60, ...
    OpenMenu();
    store = DialogStore::GetInstance();
    // Has the HUD count again before reading, since the wallet is changed here without the store.
    // A hidden badge counts as 0 and its text is not read.
    auto badge = [&] {
        hud->RefreshPurchasableCount();
        return hud->m_StoreNotification->activeSelf() ? std::stoi(hud->m_StoreNotificationText->text) : 0;
    };
    struct Case {
        int wallet;
        int count;
    };
    // The count is how many items can be bought one after another in id order, not how many are
    // affordable singly. The steps fall at the running totals 15, 35, 60, 90 and 125: with 34
    // coins the flower leaves 19, one short of the round glasses, so the count is 1.
    for (const Case& c : std::initializer_list<Case>{
             {0, 0}, {14, 0}, {15, 1}, {34, 1}, {35, 2}, {60, 3}, {90, 4}, {125, 5}}) {
        ProgressManager::AddCoins(c.wallet - ProgressManager::GetCoinCount());
        EXPECT_EQ(store->GetPurchasableItemCount(), c.count) << c.wallet;
        EXPECT_EQ(badge(), c.count) << c.wallet;
    }
    // Owned items drop out of the walk: with the flower owned, 35 coins buy
    // the round glasses (20), and the 15 left pay for nothing after them.
    Own(kFlower);
    // The wallet stands at 125 after the last case, so this adds -90 and brings it down to 35.
    ProgressManager::AddCoins(35 - ProgressManager::GetCoinCount());
    EXPECT_EQ(badge(), 1);
}

TEST_F(Store, AfterAPurchaseTheBadgeIsCountedAgainWhenTheStoreCloses) {
    // Added before the menu opens, so the badge is already right when it first appears, without a
    // refresh asked for by the test.
    ProgressManager::AddCoins(40);
    OpenMenu();
    EXPECT_EQ(hud->m_StoreNotificationText->text, "2") << "15 + 20";
    Tap("Canvas/Hud/Store");
    Settle();
    store = DialogStore::GetInstance();
    TapItem(kCap);  // 25: 15 left, which buys the flower alone
    EXPECT_EQ(Wallet(), "15");
    Tap("Canvas/Store/Close");
    Settle();
    // The 15 coins left pay for the flower and nothing more. The cap, now owned, is no longer
    // counted.
    EXPECT_TRUE(hud->m_StoreNotification->activeSelf());
    EXPECT_EQ(hud->m_StoreNotificationText->text, "1");
}

TEST_F(Store, AMenuAskedForTheStoreOpensItAtOnce) {
    // The flag is static, so it can be set before the menu and its DialogHud exist.
    DialogHud::m_OpenStore = true;
    OpenMenu();
    store = DialogStore::GetInstance();
    EXPECT_TRUE(store->m_Dialog->activeSelf());
    // There is no tap and no Settle, so the panel, side buttons and wallet must already be in
    // their open places rather than on their way there.
    EXPECT_EQ(Anchored(store->m_Dialog), Vec2(-65, -26));
    EXPECT_EQ(Anchored(hud->m_ShopButton), Vec2(-130, 470));
    EXPECT_EQ(Anchored(hud->m_GoldBar), Vec2(-250, -100));
}

TEST_F(Store, WhatTheHeroPutOnInTheStoreItWearsInTheNextMenuAndInPlay) {
    ProgressManager::AddCoins(60);
    OpenStoreNow();
    TapItem(kBow);
    Tap("Canvas/Store/Categories/Accesories");
    TapItem(kRoundGlasses);
    // 60 - 35 for the bow - 20 for the round glasses = 5.
    EXPECT_EQ(ProgressManager::GetCoinCount(), 5);

    // A new run from the stored settings: the record is read from disk again.
    te.Restart();
    // Set again for the new run before the scene is loaded. From here on the test fetches its
    // objects through GetInstance and leaves `store` and `hud`, which belong to the earlier run,
    // alone.
    Screen::SetSize(kWidth, kHeight);
    ASSERT_TRUE(te->LoadSceneNow("Menu"));
    te.Frames(2);
    EXPECT_EQ(Worn(Hero()->m_HatTransform), std::vector<std::string>{"Bow"});
    EXPECT_EQ(Worn(Hero()->m_EyesTransform), std::vector<std::string>{"RoundGlasses"});
    EXPECT_EQ(DialogHud::GetInstance()->m_GoldText->text, "5");

    ASSERT_TRUE(te->LoadSceneNow("Sandbox"));  // a level with the hero in it
    te.Frames(2);
    // Fetched again after the scene change: the instance is now the level's own player, not the
    // hero of the menu.
    PlayerAppearance* player = Hero();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->gameObject()->name, "Player");
    EXPECT_EQ(player->m_HeadID, kBow);
    EXPECT_EQ(player->m_EyesID, kRoundGlasses);
    EXPECT_EQ(Worn(player->m_HatTransform), std::vector<std::string>{"Bow"});
    EXPECT_EQ(Worn(player->m_EyesTransform), std::vector<std::string>{"RoundGlasses"});
}

TEST_F(Store, TheLowerRowsAreReachedBySwipingUp) {
    // Enough for the pirate hat at 210 and also for item 6 at 50, so neither can stay locked for
    // want of coins.
    ProgressManager::AddCoins(300);
    OpenStoreNow();
    const int kPirateHat = 18;  // the fourth row of hats, 210 coins, below the visible three
    Vec2 below = ShownCenter(Item(kPirateHat));
    EXPECT_LT(below.y, 0.0f) << "starts out of view";
    TapItem(kPirateHat);
    EXPECT_TRUE(ProgressManager::IsItemLocked(kPirateHat)) << "a hidden button takes no tap";

    // A finger drags the grid up by 400 units over the middle row.
    const float s = static_cast<float>(kHeight) / RectTransform::kReferenceHeight;
    Vec2 from = ShownCenter(Item(6));
    // One press and ten drags of 40 units, one event a frame, so the list sees a moving finger
    // rather than a single leap.
    for (int i = 0; i <= 10; ++i) {
        Vec2 at = from + Vec2(0.0f, 40.0f * static_cast<float>(i));
        Input::PushPointer({i == 0 ? PointerEvent::Type::Down : PointerEvent::Type::Drag, 0,
                            Vec2(at.x * s, kHeight - at.y * s)});
        te.Frames(1);
    }
    Vec2 end = from + Vec2(0.0f, 400.0f);
    // Lifted where the last drag ended, 10 x 40 = 400 units up, so the release adds no movement of
    // its own.
    Input::PushPointer({PointerEvent::Type::Up, 0, Vec2(end.x * s, kHeight - end.y * s)});
    te.Frames(90);
    // The finger went down on this item, which the wallet could pay for, so a swipe mistaken for a
    // tap would have bought it.
    EXPECT_TRUE(ProgressManager::IsItemLocked(6)) << "a swipe is no tap";
    EXPECT_GT(ShownCenter(Item(kPirateHat)).y, 100.0f) << "in view now";
    TapItem(kPirateHat);
    EXPECT_FALSE(ProgressManager::IsItemLocked(kPirateHat));
    // 300 - 210 = 90, which also shows that nothing else was bought on the way.
    EXPECT_EQ(ProgressManager::GetCoinCount(), 90);
}

TEST_F(Store, EveryStoreButtonIsBigEnoughForAChildsFinger) {
    OpenStoreNow();
    // One item button stands for the rest, which are made from the same template.
    std::vector<GameObject*> buttons{Find("Canvas/Store/Close"), Find("Canvas/Store/Categories/Clothes"),
                                     Find("Canvas/Store/Categories/Accesories"), Item(kFlower)};
    for (GameObject* g : buttons) {
        Vec2 size = ShownSize(g);
        EXPECT_GE(size.x, 150.0f) << g->name;
        EXPECT_GE(size.y, 150.0f) << g->name;
    }
}

TEST_F(Store, TheCloseButtonAndTabsShrinkWhilePressed) {
    OpenStoreNow();
    struct Case {
        const char* path;
        float pressed;
    };
    for (const Case& c : std::initializer_list<Case>{{"Canvas/Store/Categories/Accesories", 0.9f},
                                                     {"Canvas/Store/Categories/Clothes", 0.9f},
                                                     {"Canvas/Store/Close", 0.85f}}) {
        GameObject* g = Find(c.path);
        Pointer(PointerEvent::Type::Down, g);
        // Long enough for the tween to end, as the check compares with the final scale and not
        // with one on the way.
        te.Frames(12);
        EXPECT_FLOAT_EQ(Scale(g), c.pressed) << c.path;
        Pointer(PointerEvent::Type::Up, g);
        te.Frames(12);
        EXPECT_FLOAT_EQ(Scale(g), 1.0f) << c.path;
    }
}

// A store scene put together wrongly: the item button's template missing or
// without its button component, or no catalogue at all.
TEST(BrokenStore, SaysWhatIsWrongOnceAndSellsNothing) {
    struct Case {
        const char* what;
        // Pasted as JSON into the DialogStore component of the scene below, so the cases differ in
        // these fields alone.
        const char* store;  // the DialogStore's fields
        const char* error;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"no such template", R"("m_ButtonReference": "NoSuchButton", "m_ClothesParameters": "Items")",
              "Store cannot make its item buttons from the template \"NoSuchButton\""},
             {"a template that is no item button",
              R"("m_ButtonReference": "AudioShot", "m_ClothesParameters": "Items")",
              "Store cannot make its item buttons from the template \"AudioShot\" (it has no "
              "DialogStoreButton)"},
             {"no catalogue", R"("m_ButtonReference": "StoreButton")",
              "DialogStore has no item catalogue (m_ClothesParameters)"},
         }) {
        SCOPED_TRACE(c.what);
        TestEngine te;
        // More than enough for the first item, so a refusal further down cannot come from an empty
        // wallet.
        ProgressManager::AddCoins(500);
        // Both tabs have their full path down to a Content object with a grid. Only the fields
        // from the case are wrong, so the error must come from them.
        const std::string scene = std::string(R"({"objects":[
            {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
              {"name":"Store","active":false,"components":[
                {"type":"RectTransform","anchoredPosition":[-1028,-26],"sizeDelta":[700,830]},
                {"type":"DialogStore","m_Dialog":"Canvas/Store",)") +
                                  c.store + R"(}],
               "children":[
                 {"name":"Clothes","components":[{"type":"RectTransform"}],"children":[{"name":"Viewport",
                   "components":[{"type":"RectTransform"}],"children":[{"name":"Content","components":[
                     {"type":"RectTransform"},{"type":"GridLayoutGroup"}]}]}]},
                 {"name":"Accesories","components":[{"type":"RectTransform"}],"children":[{"name":"Viewport",
                   "components":[{"type":"RectTransform"}],"children":[{"name":"Content","components":[
                     {"type":"RectTransform"},{"type":"GridLayoutGroup"}]}]}]}]}]}]})";
        te->RegisterScene("BrokenStore", Json::parse(scene));
        // Must exist before the scene loads, or errors logged during loading would be missed.
        LogCapture log;
        ASSERT_TRUE(te->LoadSceneNow("BrokenStore"));
        te.Frames(2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << testing::PrintToString(log.Texts());
        DialogStore* store = DialogStore::GetInstance();
        ASSERT_NE(store, nullptr);
        // Even a broken store registers itself, so code that asks for the menu's store still gets
        // an object that answers with a count of 0.
        EXPECT_EQ(MenuStore::Registered(), store);
        EXPECT_TRUE(store->m_ItemButtons.empty());
        EXPECT_EQ(store->GetPurchasableItemCount(), 0) << "nothing to buy where no button shows";
        EXPECT_EQ(FindGameObject("Canvas/Store/Clothes/Viewport/Content")->transform.childCount(), 0u);
        // Called directly, because this scene has no buttons to tap. Both calls must cope with an
        // empty button list.
        store->OpenStore();
        store->ItemButtonPressed(0);  // an item with no button sells nothing
        te.Frames(50);
        EXPECT_EQ(ProgressManager::GetCoinCount(), 500);
        EXPECT_TRUE(ProgressManager::IsItemLocked(0));
    }
}
