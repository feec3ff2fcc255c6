// The menu's own buttons: the wallet, the store's badge, the buttons hiding
// and coming back around the dialogs, the information for parents, and the
// store opened at once when the level-complete dialog asks for it.
#include <string>

#include "MenuScene.h"
#include "engine/ui/Text.h"
#include "game/flow/BackButtonManager.h"
#include "game/player/PlayerMove.h"
#include "game/ui/DialogForParents.h"
#include "game/ui/PlayerAppearance.h"

namespace {
// Checks the menu's HUD by tapping its buttons and reading where its parts come to rest.
// ExpectShown is the common measure for the shown and hidden menu; it compares resting places, so
// a test runs Settle before it whenever something has been set moving. The badge depends on three
// things, the wallet, the unlocked items and the prices held by the store, and tests change these
// and then have it refreshed. The counting rule is also tested alone, without a scene.
class MenuHud : public MenuScene {
protected:
    bool BadgeShown() { return hud->m_StoreNotification->activeSelf(); }
    std::string BadgeText() { return hud->m_StoreNotificationText->text; }
    std::string Wallet() { return hud->m_GoldText->text; }
    // Where the menu's parts stand: shown or hidden, as the menu slides them.
    void ExpectShown(bool shown, bool coinsShown) {
        // The side buttons hide sideways, from x 130 to -130, the wallet upwards, from y -100 to
        // 100, and the play button by shrinking to nothing. The wallet has a flag of its own
        // because it stays in view when the store opens.
        EXPECT_EQ(Anchored(hud->m_ShopButton), Vec2(shown ? 130 : -130, 470));
        EXPECT_EQ(Anchored(hud->m_InfoButton), Vec2(shown ? 130 : -130, 300));
        EXPECT_EQ(Anchored(hud->m_SettingsButton), Vec2(shown ? 130 : -130, 130));
        EXPECT_FLOAT_EQ(Scale(hud->m_PlayButton), shown ? 1.0f : 0.0f);
        EXPECT_EQ(Anchored(hud->m_GoldBar), Vec2(-250, coinsShown ? -100 : 100));
    }
};
}  // namespace

TEST(MenuStoreCount, TheBadgeCountsGreedilyInItemOrder) {
    TestEngine te;
    // Ownership goes by position in the price list, so the second price in every row below is
    // ignored; the 99s stand there to show it.
    ProgressManager::UnlockItem(1);  // owned: never counted
    struct Case {
        int coins;
        std::vector<int> prices;
        int count;
    };
    // The list type is spelled out because bare braces give the loop no element type to deduce.
    // The rule walks the items in order, pays for each one that fits and carries on past those
    // that do not: 25 coins skip 30, pay 20, then pay 5, which makes 2.
    for (const Case& c : std::initializer_list<Case>{
             {0, {10, 20}, 0},
             {10, {10, 20}, 1},
             {30, {10, 20}, 1},          // item 1 is owned
             {30, {10, 5, 20}, 2},       // 10 + 20; the owned 5 is skipped
             {50, {40, 99, 30, 10}, 2},  // 40 leaves 10: 30 is too dear, 10 is not
             {25, {30, 99, 20, 5}, 2},   // the first is too dear, the later two fit
             {-10, {0, 99, 5}, 0},       // a wallet below zero pays for nothing
             {0, {0, 99, 0}, 2},         // free items count while locked
             {100, {}, 0},
         }) {
        EXPECT_EQ(MenuStore::CountPurchasable(c.coins, c.prices), c.count) << c.coins << " coins";
    }
}

TEST_F(MenuHud, TheWalletShowsTheStoredCoins) {
    ProgressManager::AddCoins(137);
    OpenMenu();
    EXPECT_EQ(Wallet(), "137");
    // A negative amount spends coins: 137 - 40 = 97.
    ProgressManager::AddCoins(-40);
    hud->RefreshCoinCount();
    EXPECT_EQ(Wallet(), "97");
}

TEST_F(MenuHud, TheBadgeFollowsTheWallet) {
    const std::vector<int> prices{15, 20, 25, 30};
    OpenMenu(&prices);
    EXPECT_FALSE(BadgeShown()) << "nothing to buy with an empty wallet";
    ProgressManager::AddCoins(40);
    hud->RefreshPurchasableCount();
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(BadgeText(), "2") << "15 + 20; 5 left is too little for the rest";
    // 15 + 20 + 25 + 30 is exactly 90, so the last item must count although it takes the last
    // coin.
    ProgressManager::AddCoins(50);  // 90 coins: every item
    hud->ShowUI(false, true);       // the menu refreshes it whenever it hides or shows
    EXPECT_EQ(BadgeText(), "4");
    // With all four positions unlocked nothing is left to count, whatever the wallet holds.
    ProgressManager::UnlockItem(0);
    ProgressManager::UnlockItem(1);
    ProgressManager::UnlockItem(2);
    ProgressManager::UnlockItem(3);
    hud->ShowUI(true, true);
    EXPECT_FALSE(BadgeShown()) << "everything is bought";
}

TEST_F(MenuHud, ABadgeCountedAtTheStart) {
    const std::vector<int> prices{30, 30, 30};
    // Three items at 30 cost 90, within the 95. No refresh is asked for here, so the menu has to
    // count by itself, after OpenMenu has added the store between loading the scene and its first
    // frame.
    ProgressManager::AddCoins(95);
    OpenMenu(&prices);
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(BadgeText(), "3");
}

TEST_F(MenuHud, WithoutAStoreTheStoreButtonLeavesTheMenuAlone) {
    // With plenty of coins, a hidden badge cannot be put down to an empty wallet.
    ProgressManager::AddCoins(500);
    OpenMenu();
    // The menu's own store taken away: a menu scene may come without one.
    Destroy(Find("Canvas/Store"));
    // A destroyed object is only gone at the end of the frame, so one must pass before the menu is
    // asked to count without a store.
    te.Frames(1);
    hud->RefreshPurchasableCount();
    EXPECT_FALSE(BadgeShown());
    Tap("Canvas/Hud/Store");
    Settle();
    ExpectShown(true, true);
}

TEST_F(MenuHud, TheStoreButtonOpensTheStoreAndKeepsTheWallet) {
    const std::vector<int> prices{10};
    OpenMenu(&prices);
    Tap("Canvas/Hud/Store");
    // The store is opened by the tap itself, before the menu has finished sliding away.
    EXPECT_EQ(store->opened, 1);
    Settle();
    ExpectShown(false, true);
}

TEST_F(MenuHud, PlayHidesTheMenuAndTheWalletAndClosingBringsThemBack) {
    OpenMenu();
    ExpectShown(true, true);
    int clicks = Clicks();
    Tap("Canvas/Hud/Play");
    EXPECT_EQ(Clicks(), clicks + 2) << "the selection's click and the folded drawer's, at once";
    te.Frames(21);  // half of the 0.7 s, easing in and out
    // Halfway through a symmetric easing the wallet is midway between -100 and 100, which is 0.
    EXPECT_NEAR(Anchored(hud->m_GoldBar).y, 0.0f, 2.0f);
    Settle();
    ExpectShown(false, false);
    Tap("Canvas/LevelSelect/Close");
    // After a single frame the wallet must still be close to 100: it slides back from its hidden
    // place and does not jump.
    te.Frames(1);
    EXPECT_GT(Anchored(hud->m_GoldBar).y, 99.0f) << "the wallet comes back from above";
    Settle();
    ExpectShown(true, true);
}

TEST_F(MenuHud, TheParentsPanelOpensOverTheMenuAndItsCloseButtonShutsIt) {
    OpenMenu();
    DialogForParents* parents = DialogForParents::GetInstance();
    ASSERT_NE(parents, nullptr);
    int clicks = Clicks();
    Tap("Canvas/Hud/Info");
    EXPECT_EQ(Clicks(), clicks + 2);
    // The panel is active and registered for the back key right after the tap, but reaches its
    // place only after Settle. Closing mirrors this: it leaves the back key's list at once and
    // turns inactive when the slide is over.
    EXPECT_TRUE(parents->m_Dialog->activeSelf());
    EXPECT_TRUE(BackButtonManager::GetInstance()->IsRegistered(parents));
    Settle();
    EXPECT_EQ(Anchored(parents->m_Dialog), Vec2(0, 0));
    ExpectShown(false, false);

    Tap("Canvas/ForParents/Close");
    EXPECT_FALSE(BackButtonManager::GetInstance()->IsRegistered(parents));
    Settle();
    EXPECT_FALSE(parents->m_Dialog->activeSelf());
    EXPECT_EQ(Anchored(parents->m_Dialog), Vec2(0, 1080));
    ExpectShown(true, true);
}

TEST_F(MenuHud, TheBackKeyClosesTheParentsPanel) {
    OpenMenu();
    DialogForParents* parents = DialogForParents::GetInstance();
    Tap("Canvas/Hud/Info");
    Settle();
    PressBackKey();
    Settle();
    EXPECT_FALSE(parents->m_Dialog->activeSelf());
    ExpectShown(true, true);
}

TEST_F(MenuHud, AMenuAskedForTheStoreOpensItAtOnce) {
    // The flag is static and must be set before the menu loads, since the menu reads it while
    // starting.
    DialogHud::m_OpenStore = true;
    const std::vector<int> prices{10};
    OpenMenu(&prices);
    EXPECT_EQ(store->opened, 1);
    EXPECT_FALSE(DialogHud::m_OpenStore.Get()) << "consumed by this menu";
    ExpectShown(false, true);

    SceneManager::LoadScene("Menu");  // the next visit opens the menu as usual
    te.Frames(2);
    // The second load replaced the menu, so the old hud pointer must not be used any more.
    hud = DialogHud::GetInstance();
    te.Frames(45);
    ExpectShown(true, true);
}

TEST_F(MenuHud, ThePlayButtonShrinksWhilePressed) {
    OpenMenu();
    GameObject* play = hud->m_PlayButton;
    // No up event follows, so the button stays held while its scale is read.
    Pointer(PointerEvent::Type::Down, play);
    te.Frames(10);
    EXPECT_FLOAT_EQ(Scale(play), 0.85f);
    EXPECT_FLOAT_EQ(Scale(hud->m_ShopButton), 0.8f) << "the side buttons rest at their released size";
}

TEST_F(MenuHud, EveryMenuButtonIsBigEnoughForAChildsFinger) {
    OpenMenu();
    for (const char* path :
         {"Canvas/Hud/Play", "Canvas/Hud/Store", "Canvas/Hud/Info", "Canvas/Hud/Settings/Button",
          "Canvas/LevelSelect/NextPage", "Canvas/LevelSelect/PrevPage", "Canvas/LevelSelect/Close",
          "Canvas/ForParents/Close"}) {
        GameObject* g = Find(path);
        // The size includes the scale of the element and all its parents, in canvas units and not
        // in pixels of the test screen. An element drawn at 0.8, for example, must be at least
        // 187.5 units wide to reach 150.
        Vec2 size = ShownSize(g);
        EXPECT_GE(size.y, 150.0f) << path;
        EXPECT_GE(size.x, 150.0f) << path;
    }
    // With no stored progress level 1 is open and level 2 locked, so one button of each kind is
    // measured.
    for (int i : {1, 2}) {  // an open and a locked one
        Vec2 level = ShownSize(select->LevelButton(i));
        EXPECT_GE(level.x, 150.0f) << i;
        EXPECT_GE(level.y, 150.0f) << i;
    }
}

TEST_F(MenuHud, TheHeroWearsTheStoredHatAndGlassesAndIsNoPlayer) {
    // Stored before the menu opens, because the hero is dressed from the record at the start.
    ProgressManager::SetCharacterItem(StoreCategory::Hat, 2);
    ProgressManager::SetCharacterItem(StoreCategory::Glasses, 1);
    OpenMenu();
    PlayerAppearance* hero = PlayerAppearance::GetInstance();
    ASSERT_NE(hero, nullptr) << "the store dresses the menu's hero";
    EXPECT_EQ(hero->gameObject()->name, "MenuHero");
    EXPECT_EQ(hero->m_HatTransform->childCount(), 1u);
    EXPECT_EQ(hero->m_EyesTransform->childCount(), 1u);
    // The hero shares the appearance component with the player but must not be found by code that
    // looks for a player, either through PlayerMove or by tag.
    EXPECT_EQ(PlayerMove::GetInstance(), nullptr);
    EXPECT_EQ(FindWithTag("Player"), nullptr);
}
