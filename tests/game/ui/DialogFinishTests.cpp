// The level-complete dialog over a small level played the way the game
// plays it (the start-up managers, the level entered through the level
// manager, the real "LevelFinish" overlay): what it lights, counts and
// stores, and every way out of it, with the review prompt and the
// interstitial as the configuration allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Screen.h"
#include "engine/services/StandInAds.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/GameSounds.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/LevelFlowWorld.h"
#include "game/level/Coin.h"
#include "game/progress/ProgressManager.h"
#include "game/services/ConfigManager.h"
#include "game/services/ReviewDate.h"
#include "game/ui/DialogCoinHud.h"
#include "game/ui/DialogFinish.h"
#include "game/ui/DialogHud.h"
#include "game/ui/DialogNewItemNotification.h"
#include "game/ui/DialogPause.h"
#include "game/ui/DialogStore.h"

using flow_test::World;

namespace {
// Coins far off the hero's way to the gate: the counter counts them at the
// level's first frame, and the test says how many the hero got.
Json FarCoins(int n) {
    Json coins = Json::array();
    for (int i = 0; i < n; ++i)
        coins.push_back({{"template", "Coin"},
                         {"name", "Far" + std::to_string(i)},
                         {"position", {-28.0 + (i % 10) * 1.5, 1.0, 14.0 + (i / 10) * 1.5}}});
    return coins;
}

// A progress record as an earlier run left it.
std::function<void()> Stored(int level, int score, int stars, int wallet) {
    return [=] {
        LevelData d = LevelData::Default();
        d.m_LevelData[level] = {false, score, stars};
        for (int i = 0; i <= level; ++i) d.m_LevelData[i].m_IsLocked = false;
        d.m_CoinData.m_CollectedCoins = wallet;
        Settings::SetString(ProgressManager::kKey, d.ToJson());
    };
}

// The counter hears of `n` coins picked up, and they go, as a coin does it.
void Collect(int n) {
    DialogCoinHud* hud = DialogCoinHud::GetInstance();
    for (int i = 0; i < n && !hud->m_Coins.empty(); ++i) {
        Coin* c = hud->m_Coins.back().Get();
        hud->CoinCollected(c);
        Engine::Get().Destroy(c->gameObject());
    }
}

bool FinishUncovered() {
    Scene* finish = Engine::Get().GetScene("LevelFinish");
    if (!finish) return false;
    GameObject* cover = finish->Find("Fader/Cover");
    return cover && !cover->activeInHierarchy();
}

// Runs the hero through the gate and waits until the dialog can be touched.
bool ReachFinish(World& w) {
    w.Uncover();
    Input::SetDeviceAxis("Horizontal", 1.0f);
    int f = 0;
    while (!World::Player()->m_DisabledMovement && f++ < 300) w.Step(1);
    Input::SetDeviceAxis("Horizontal", 0.0f);
    while (!FinishUncovered() && f++ < 600) w.Step(1);
    return FinishUncovered() && DialogFinish::GetInstance();
}

ConfigData Config(const std::string& level, int showAd, int showReview) {
    ConfigData c;
    c.m_AdsData.push_back({level, showAd, showReview});
    return c;
}

int Count(const std::vector<std::string>& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

bool StarShown(int i) {
    GameObject* on = World::Find("LevelFinish/Board/Stars/Star" + std::to_string(i) + "/On");
    return on && on->transform.localScale().x > 0.99f;
}

std::string TextOf(const std::string& path) {
    GameObject* g = World::Find(path);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "(none)";
}

bool Playing(const std::string& clip) {
    for (AudioSource* s : FindObjectsOfType<AudioSource>())
        if (s->clip() && s->clip()->Name() == clip && s->isPlaying()) return true;
    return false;
}

// Waits (up to `seconds`) for the active scene to become `name`.
bool WaitForScene(World& w, const std::string& name, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
        if (SceneManager::GetActiveSceneName() == name && !SceneManager::IsSceneLoaded("LevelFinish"))
            return true;
        w.Step(1);
    }
    return false;
}
}  // namespace

// The share lights the stars by the dialog's thresholds and stores them by
// the level's star rule: at 99 of 100 both cannot agree. The level's slot
// takes this run's result (better or worse than the last), the next level
// opens, and the coins join the wallet on top of what it held.
TEST(LevelComplete, LightsStoresAndPaysByTheCoinsCollected) {
    struct Case {
        int counted, collected;
        int storedScore, storedStars, wallet;
        int lit, stars;
    } cases[] = {
        {100, 100, 0, 0, 0, 3, 3},   //
        {100, 99, 0, 0, 0, 3, 2},    // three lit, two stored
        {100, 67, 0, 0, 7, 2, 2},    //
        {100, 34, 0, 0, 0, 1, 1},    //
        {100, 33, 0, 0, 0, 0, 0},    //
        {100, 10, 95, 3, 50, 0, 0},  // a worse replay: stars go down, the wallet still grows
        {0, 0, 12, 2, 5, 3, 3},      // a level without coins is all collected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.collected) + " of " + std::to_string(c.counted));
        World w(AdFill::Fill, FarCoins(c.counted), 3, "", Stored(3, c.storedScore, c.storedStars, c.wallet));
        ASSERT_TRUE(w.ok);
        Collect(c.collected);
        ASSERT_TRUE(ReachFinish(w));
        // Stored before the dialog's first frame is over: the score, the
        // opened level, the wallet.
        EXPECT_EQ(ProgressManager::GetStarCount(3), c.stars);
        EXPECT_EQ(ProgressManager::m_Data->m_LevelData[3].m_Score, c.collected);
        EXPECT_FALSE(ProgressManager::IsLevelLocked(4));
        EXPECT_EQ(ProgressManager::GetCoinCount(), c.wallet + c.collected);
        LevelData onDisk;
        std::string error;
        ASSERT_TRUE(LevelData::FromJson(Settings::GetString(ProgressManager::kKey), onDisk, error)) << error;
        EXPECT_EQ(onDisk.ToJson(), ProgressManager::m_Data->ToJson()) << "written as it changed";

        DialogFinish* d = DialogFinish::GetInstance();
        EXPECT_EQ(d->LitStars(), c.lit);
        // The stars drop in one after another and the counters count up
        // after 3 s: all settled 5 s after the dialog came.
        w.Seconds(5.0f);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(StarShown(i), i <= c.lit) << "star " << i;
        EXPECT_EQ(TextOf("LevelFinish/Board/CoinCount"), std::to_string(c.collected));
        EXPECT_EQ(TextOf("LevelFinish/Board/EnemiesCount"), "0");
        // Nothing is stored again while the dialog stays.
        EXPECT_EQ(ProgressManager::GetCoinCount(), c.wallet + c.collected);
    }
}

TEST(LevelComplete, ReportsTheFinishOnceAndPlaysTheWinSoundsOneAfterTheOther) {
    World w(AdFill::Fill, FarCoins(10));
    ASSERT_TRUE(w.ok);
    Collect(10);
    Input::SetDeviceAxis("Horizontal", 1.0f);
    int f = 0;
    while (!SceneManager::IsSceneLoaded("LevelFinish") && f++ < 400) w.Step(1);
    Input::SetDeviceAxis("Horizontal", 0.0f);
    w.Step(1);  // the dialog's first frame
    EXPECT_TRUE(Playing(GameSounds::LevelFinish));
    EXPECT_FALSE(Playing(GameSounds::Player_Win));
    w.Seconds(1.4f);
    EXPECT_TRUE(Playing(GameSounds::Player_Win)) << "1.3 s later";
    w.Seconds(4.0f);
    EXPECT_EQ(Count(World::Events(), "LevelFinish_3"), 1);
}

// What the notice makes of the wallet before and after: only an item that
// the old wallet could not pay for and the new one can is news. Prices by
// item id; `owned` items are bought already.
TEST(NewItemNotice, ShowsOnlyAnItemTheseCoinsBroughtWithinReach) {
    struct Case {
        const char* what;
        std::vector<int> prices;
        std::vector<int> owned;
        int before, after;
        int shown;  // the item shown, -1 for none
    } cases[] = {
        {"the dear item came within reach, the greedy count stays 1", {120, 40}, {}, 100, 150, 0},
        {"one item, now paid for", {40}, {}, 30, 50, 0},
        {"a second cheap item is nothing new", {10, 10}, {}, 10, 20, -1},
        {"an owned item is not news", {50, 80}, {0}, 20, 100, 1},
        {"still too dear", {50}, {}, 20, 45, -1},
        {"exactly the price", {45}, {}, 20, 45, 0},
        {"the first of several in id order", {30, 90, 60}, {}, 40, 100, 1},
        {"no coins came", {10}, {}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEngine te;
        Json items = Json::array();
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            items.push_back({{"type", "ShopItemParameter"},
                             {"name", "Item" + std::to_string(i)},
                             {"m_Sprite", "textures/items/Item" + std::to_string(i) + ".png"},
                             {"m_Price", c.prices[i]}});
        for (int id : c.owned) ProgressManager::UnlockItem(id);
        GameObject* g = CreateGameObject("Notice");
        GameObject* panel = CreateGameObject("Panel");
        panel->SetActive(false);
        auto* icon = CreateGameObject("Icon")->AddComponent<Image>();
        icon->sprite = "textures/ui/icon_star.png";
        auto* notice = g->AddComponent<DialogNewItemNotification>();
        notice->m_ClothesParameters = ShopItemList::FromJson(Json{{"m_Items", items}}, "test items");
        notice->m_Dialog = panel;
        notice->m_Icon = icon;
        notice->ShowNotification(c.after, c.before);
        EXPECT_EQ(panel->activeSelf(), c.shown >= 0);
        EXPECT_EQ(notice->ShownItem(), c.shown);
        EXPECT_EQ(icon->sprite, c.shown >= 0 ? "textures/items/Item" + std::to_string(c.shown) + ".png"
                                             : "textures/ui/icon_star.png");
    }
}

TEST(NewItemNotice, TheGreedyWalkCountsAndNamesTheLastItemItBuys) {
    TestEngine te;
    Json items = Json::array();
    for (int price : {120, 40, 30})
        items.push_back({{"type", "ShopItemParameter"},
                         {"name", "P" + std::to_string(price)},
                         {"m_Sprite", "p" + std::to_string(price) + ".png"},
                         {"m_Price", price}});
    auto* notice = CreateGameObject("Notice")->AddComponent<DialogNewItemNotification>();
    notice->m_ClothesParameters = ShopItemList::FromJson(Json{{"m_Items", items}}, "test items");
    struct Case {
        int coins, count;
        const char* icon;
    } cases[] = {{100, 2, "p30.png"},   // skips the dear one, buys 40 and 30
                 {130, 1, "p120.png"},  // the dear one leaves too little for the rest
                 {160, 2, "p40.png"},   //
                 {190, 3, "p30.png"},   //
                 {20, 0, ""},           //
                 {-5, 0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(notice->GetPurchasableItemCount(c.coins), c.count) << c.coins;
        EXPECT_EQ(notice->GetNewItemIcon(c.coins), c.icon) << c.coins;
    }
}

// The real catalogue in the real dialog: the notice reads the wallet after
// the level's coins joined it.
TEST(NewItemNotice, TheDialogShowsTheItemTheLevelsCoinsPayFor) {
    auto items = ShopItemList::Load("Items");
    ASSERT_GT(items->Count(), 0);
    int cheapest = 0;
    for (int id = 1; id < items->Count(); ++id)
        if (items->GetItemPrice(id) < items->GetItemPrice(cheapest)) cheapest = id;
    const int price = items->GetItemPrice(cheapest);
    ASSERT_GE(price, 2);
    struct Case {
        int wallet, collected;
        bool shown;
    } cases[] = {{price - 1, 1, true}, {price - 2, 1, false}, {price, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wallet) + " + " + std::to_string(c.collected));
        World w(AdFill::Fill, FarCoins(5), 3, "", Stored(2, 0, 0, c.wallet));
        ASSERT_TRUE(w.ok);
        Collect(c.collected);
        ASSERT_TRUE(ReachFinish(w));
        GameObject* notice = World::Find("LevelFinish/Board/NewItem");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->activeInHierarchy(), c.shown);
        if (c.shown) {
            auto* icon = World::Find("LevelFinish/Board/NewItem/Bubble/Icon")->GetComponent<Image>();
            EXPECT_EQ(icon->sprite, items->GetItemSprite(cheapest));
        }
    }
}

// The way on after "next", for the level just finished: the review prompt
// when the configuration offers it and it was neither shown today nor done,
// else the interstitial when allowed, else straight on; after level 10 the
// menu. Each way reaches the next scene exactly once.
TEST(LevelComplete, NextGoesThroughTheReviewOrTheInterstitialAsConfigured) {
    enum class Prompt { Fresh, ShownToday, Rated };
    enum class Way { Review, Ad, Straight };
    struct Case {
        int level;
        int showAd, showReview;
        Prompt prompt;
        Way way;
        const char* then;
    } cases[] = {
        {3, 0, 0, Prompt::Fresh, Way::Straight, "Level4"}, {3, 1, 0, Prompt::Fresh, Way::Ad, "Level4"},
        {3, 0, 1, Prompt::Fresh, Way::Review, "Level4"},   {3, 1, 1, Prompt::Fresh, Way::Review, "Level4"},
        {3, 1, 1, Prompt::ShownToday, Way::Ad, "Level4"},  {3, 0, 1, Prompt::Rated, Way::Straight, "Level4"},
        {3, 2, 0, Prompt::Fresh, Way::Straight, "Level4"},  // only 1 allows
        {10, 1, 0, Prompt::Fresh, Way::Ad, "Menu"},        {10, 0, 1, Prompt::Fresh, Way::Review, "Menu"},
        {10, 0, 0, Prompt::Fresh, Way::Straight, "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", ShowAd " + std::to_string(c.showAd) +
                     ", ShowReview " + std::to_string(c.showReview) + ", prompt " +
                     std::to_string(static_cast<int>(c.prompt)));
        const std::string level = "Level" + std::to_string(c.level);
        World w(AdFill::Fill, Json::array(), c.level, "", [&c] {
            if (c.prompt == Prompt::ShownToday)
                Settings::SetString("ReviewShowed", ReviewDate::Today().Text());
            if (c.prompt == Prompt::Rated) Settings::SetString("ReviewRated", "true");
        });
        ASSERT_TRUE(w.ok);
        ASSERT_TRUE(ReachFinish(w));
        ConfigManager::GetInstance()->SetData(Config(level, c.showAd, c.showReview));
        const std::size_t before = World::Events().size();
        ASSERT_TRUE(w.Tap("LevelFinish/Board/Next"));
        // Straight on: the cover closes and the next scene loads.
        const bool arrived = WaitForScene(w, c.then, c.way == Way::Straight ? 1.0f : 9.0f);
        EXPECT_TRUE(arrived);
        w.Seconds(1.0f);
        std::vector<std::string> events = World::Events();
        events.erase(events.begin(), events.begin() + static_cast<long>(before));
        EXPECT_EQ(Count(events, "Ad_Sh_" + level), c.way == Way::Ad ? 1 : 0);
        // The flow ran to its end (the stand-in's card is left after a second).
        EXPECT_EQ(Count(events, "Review_Reviewed_" + std::to_string(c.level)), c.way == Way::Review ? 1 : 0);
        EXPECT_EQ(Settings::HasKey("ReviewRated"), c.way == Way::Review || c.prompt == Prompt::Rated);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        if (c.level == 10) {
            EXPECT_FALSE(ProgressManager::IsLevelLocked(11));
            EXPECT_EQ(LevelManager::m_SceneName.Get(), "Menu");
        } else {
            EXPECT_EQ(LevelManager::m_LevelIndex.Get(), c.level + 1) << "one level on, not two";
        }
    }
}

TEST(LevelComplete, AnInterstitialThatCannotBeShownStillLeadsOn) {
    World w(AdFill::NoFill);
    ASSERT_TRUE(w.ok);
    ASSERT_TRUE(ReachFinish(w));
    ConfigManager::GetInstance()->SetData(Config("Level3", 1, 0));
    ASSERT_TRUE(w.Tap("LevelFinish/Board/Next"));
    EXPECT_TRUE(WaitForScene(w, "Level4", 1.0f));
    EXPECT_FALSE(World::Logged("Ad_Sh_Level3"));
}

// Two fingers lifted from two buttons in the same frame (a child's hand
// over the board): both clicks arrive before the cover closes.
void TapTogether(World& w, const std::string& a, const std::string& b) {
    const float scale = Screen::height / RectTransform::kReferenceHeight;
    auto pixel = [&](const std::string& path) {
        Vec2 c = World::DrawnCenter(World::Find(path));
        return Vec2(c.x * scale, Screen::height - c.y * scale);
    };
    const Vec2 pa = pixel(a), pb = pixel(b);
    Input::PushPointer({PointerEvent::Type::Down, 0, pa});
    Input::PushPointer({PointerEvent::Type::Down, 1, pb});
    w.Step(1);
    Input::PushPointer({PointerEvent::Type::Up, 0, pa});
    Input::PushPointer({PointerEvent::Type::Up, 1, pb});
    w.Step(1);
}

// Every way out: the scene it leads to, whether the menu opens its store at
// once, and time running again. The first button is the way; a second one
// let go in the same frame changes nothing (no level skipped, no store
// left to open later).
TEST(LevelComplete, EachButtonLeadsItsWayAndOnlyTheFirstCounts) {
    struct Case {
        const char* first;
        const char* second;  // let go in the same frame, or null
        const char* scene;
        bool store;
    } cases[] = {
        {"Restart", nullptr, "Level3", false},  //
        {"Menu", nullptr, "Menu", false},       //
        {"Store", nullptr, "Menu", true},       //
        {"back", nullptr, "Menu", false},       //
        {"Store", "Next", "Menu", true},        //
        {"Next", "Store", "Level4", false},     //
        {"Next", "Restart", "Level4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.second ? std::string(" with ") + c.second : ""));
        World w;
        ASSERT_TRUE(w.ok);
        ASSERT_TRUE(ReachFinish(w));
        ConfigManager::GetInstance()->SetData(Config("Level3", 0, 0));
        // A pause opened under the dialog while the screen went dark.
        Time::SetTimeScale(0.0f);
        const std::string board = "LevelFinish/Board/";
        if (std::string(c.first) == "back")
            w.PressBack();
        else if (c.second)
            TapTogether(w, board + c.first, board + c.second);
        else
            ASSERT_TRUE(w.Tap(board + c.first));
        ASSERT_TRUE(WaitForScene(w, c.scene, 2.0f));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        w.Seconds(2.0f);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene) << "and nothing after it";
        EXPECT_EQ(LevelManager::m_LevelIndex.Get(), std::string(c.scene) == "Level4" ? 4 : 3);
        if (std::string(c.scene) == "Menu") {
            DialogStore* store = DialogStore::GetInstance();
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->m_Dialog->activeSelf(), c.store);
        }
        EXPECT_FALSE(DialogHud::m_OpenStore.Get()) << "no store waits for a later menu";
    }
}

// After a restart the back key belongs to the level again: it pauses.
TEST(LevelComplete, AfterARestartTheBackKeyPausesTheLevel) {
    World w;
    ASSERT_TRUE(w.ok);
    ASSERT_TRUE(ReachFinish(w));
    ASSERT_TRUE(w.Tap("LevelFinish/Board/Restart"));
    ASSERT_TRUE(WaitForScene(w, "Level3", 2.0f));
    w.Uncover();
    LogCapture log;
    w.PressBack();
    EXPECT_FALSE(log.Contains("Null object at pressing back"));
    ASSERT_NE(DialogPause::GetInstance(), nullptr);
    EXPECT_TRUE(DialogPause::GetInstance()->IsOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// The overlay opened with no level under it scores nothing.
TEST(LevelComplete, WithNoLevelUnderneathNothingIsStored) {
    TestEngine te;
    LogCapture log;
    ASSERT_TRUE(te->LoadSceneNow("LevelFinish"));
    te.Frames(2);
    ASSERT_NE(DialogFinish::GetInstance(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "No coin counter under the level-complete dialog; nothing is stored"));
    EXPECT_FALSE(Settings::HasKey(ProgressManager::kKey));
    EXPECT_EQ(DialogFinish::GetInstance()->LitStars(), 0);
}
