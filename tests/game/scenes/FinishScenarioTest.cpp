// The loop a child lives in, from a fresh data folder, played by the
// program itself with taps from input scripts and the autopilot in the
// level: the menu, the level selection, the intro, Level1 to its finish,
// the level-complete dialog, on to level 2; then the game started again on
// the same folder keeps the open level and the wallet, the store sells a
// hat the wallet covers, and the hero wears it in the menu and in the level.
//
// Runs over one folder follow each other; each run is as deterministic as
// a headless run is, so a run stopped while the dialog is up shows what the
// same taps a little longer go on from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Settings.h"
#include "game/progress/LevelData.h"
#include "game/progress/ProgressManager.h"
#include "game/ui/DialogCoinHud.h"
#include "game/ui/DialogFinish.h"
#include "game/ui/ShopItemList.h"
#include "support/TestEngine.h"

namespace {
constexpr int kDialogSettled = 5990;  // the dialog has counted up; the next tap comes at 6000
constexpr int kInLevelTwo = 6200;
constexpr int kCap = 2;  // the second hat of content/data/Items.json

struct GameRun {
    int status;
    std::string log;
    Json summary;
};

GameRun Play(const std::string& dir, const std::string& name, const std::string& args) {
    const std::string summary = dir + "/" + name + ".json", log = dir + "/" + name + ".log";
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
        " --headless --data-dir " +
        dir + " --summary " + summary + " " + args + " > " + log + " 2>&1";
    int status = std::system(cmd.c_str());
    return {status, ReadTextFile(log).value_or(""),
            Json::parse(ReadTextFile(summary).value_or("{}"), nullptr, false)};
}

std::string Script(const std::string& name) { return std::string(HATHEIST_TEST_FIXTURES) + "/input/" + name; }

// The progress record the game left in a data folder, as stored.
std::string StoredRecord(const std::string& dir) {
    Json settings = Json::parse(ReadTextFile(dir + "/settings.json").value_or("{}"), nullptr, false);
    if (!settings.is_object() || !settings.contains("string") || !settings["string"].contains("LevelData"))
        return {};
    return settings["string"]["LevelData"].get<std::string>();
}

LevelData Parsed(const std::string& text) {
    LevelData d;
    std::string error;
    EXPECT_TRUE(LevelData::FromJson(text, d, error)) << error;
    return d;
}

class FinishScenario : public ::testing::Test {
protected:
    FinishScenario() : first(MakeTempDir("hh-finish")), loop(MakeTempDir("hh-finish")) {}
    ~FinishScenario() override {
        std::filesystem::remove_all(first);
        std::filesystem::remove_all(loop);
    }
    std::string first, loop;
};
}  // namespace

TEST_F(FinishScenario, FromTheMenuThroughLevelOneToLevelTwoAndIntoTheStore) {
    // 1. Stopped while the level-complete dialog is up.
    GameRun dialog = Play(
        first, "dialog",
        "--autopilot --input " + Script("finish-level1.txt") + " --frames " + std::to_string(kDialogSettled));
    ASSERT_EQ(dialog.status, 0) << dialog.log;
    const Json& s = dialog.summary;
    ASSERT_EQ(s["active_scene"], "Level1") << dialog.log;
    EXPECT_EQ(s["loaded_scenes"], Json::array({"Level1", "LevelFinish"}));
    EXPECT_TRUE(s["autopilot"]["finished"].get<bool>()) << s.dump(2);
    const int counted = s["coins_counted"], collected = s["coins_collected"];
    ASSERT_GT(collected, 0);
    const float share = DialogCoinHud::CollectedShare(counted - collected, counted);
    const int stars = DialogCoinHud::StarsForShare(share);
    ASSERT_TRUE(s.contains("level_finish")) << s.dump(2);
    EXPECT_EQ(s["level_finish"]["stars_shown"], DialogFinish::StarsShown(share));
    EXPECT_GE(s["level_finish"]["stars_shown"].get<int>(), 1);
    EXPECT_EQ(s["level_finish"]["coins_shown"], std::to_string(collected));
    EXPECT_EQ(s["level_finish"]["enemies_shown"], std::to_string(s["enemies_defeated"].get<int>()));
    EXPECT_EQ(s["errors"], 0) << dialog.log;
    EXPECT_EQ(s["warnings"], 0) << dialog.log;

    // 2. The same taps a little longer: the green button goes on to level 2.
    GameRun next = Play(
        loop, "next",
        "--autopilot --input " + Script("finish-level1.txt") + " --frames " + std::to_string(kInLevelTwo));
    ASSERT_EQ(next.status, 0) << next.log;
    EXPECT_EQ(next.summary["active_scene"], "Level2") << next.log;
    EXPECT_EQ(next.summary["loaded_scenes"], Json::array({"Level2"}));
    EXPECT_EQ(next.summary["errors"], 0) << next.log;
    EXPECT_EQ(next.summary["warnings"], 0) << next.log;

    // The stored record is, byte for byte, what the progress store writes for
    // a first finish of level 1 with that score; the wallet holds its coins.
    std::string expected;
    {
        TestEngine te;
        ProgressManager::SetLevelScore(1, collected, stars);
        ProgressManager::AddCoins(collected);
        expected = Settings::GetString(ProgressManager::kKey);
    }
    const std::string stored = StoredRecord(loop);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Parsed(stored).m_CoinData.m_CollectedCoins, collected);

    // 3. The game started again on the same folder: level 2 is open, level 1
    // shows its stars, the wallet is kept.
    GameRun again = Play(loop, "again", "--frames 300");
    ASSERT_EQ(again.status, 0) << again.log;
    ASSERT_EQ(again.summary["active_scene"], "Menu") << again.log;
    const Json& menu = again.summary["menu"];
    EXPECT_EQ(menu["open_levels"], Json::array({1, 2}));
    EXPECT_EQ(menu["level_stars"], Json::array({stars, 0}));
    EXPECT_EQ(menu["wallet_shown"], std::to_string(collected));
    EXPECT_EQ(StoredRecord(loop), expected) << "nothing changes by looking";

    // 4. Into the store: the cap is bought and put on, the store closes, and
    // the menu's hero wears it.
    int price = 0;
    {
        TestEngine te;
        price = ShopItemList::Load("Items")->GetItemPrice(kCap);
    }
    ASSERT_GT(price, 0);
    ASSERT_LE(price, collected) << "the level's coins pay for it";
    GameRun shop = Play(loop, "shop", "--input " + Script("store-buy-cap.txt") + " --frames 320");
    ASSERT_EQ(shop.status, 0) << shop.log;
    ASSERT_EQ(shop.summary["active_scene"], "Menu") << shop.log;
    EXPECT_EQ(shop.summary["menu"]["store_open"], false);
    EXPECT_EQ(shop.summary["menu"]["wallet_shown"], std::to_string(collected - price));
    EXPECT_EQ(shop.summary["hero"]["hat"], Json::array({"Cap"}));
    EXPECT_EQ(shop.summary["errors"], 0) << shop.log;
    LevelData bought = Parsed(StoredRecord(loop));
    EXPECT_FALSE(bought.m_ItemData[kCap].m_IsLocked);
    EXPECT_TRUE(bought.m_ItemData[kCap].m_IsEquiped);
    EXPECT_EQ(bought.m_CharacterData.m_HatID, kCap);
    EXPECT_EQ(bought.m_CoinData.m_CollectedCoins, collected - price);

    // 5. The next level the child plays: the hero has the cap on there too.
    GameRun wear = Play(loop, "wear", "--input " + Script("menu-level1.txt") + " --frames 1600");
    ASSERT_EQ(wear.status, 0) << wear.log;
    ASSERT_EQ(wear.summary["active_scene"], "Level1") << wear.log;
    EXPECT_EQ(wear.summary["hero"]["hat"], Json::array({"Cap"}));
    EXPECT_EQ(wear.summary["hero"]["glasses"], Json::array());
}
