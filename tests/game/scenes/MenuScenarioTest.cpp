// The game from its start, driven only by taps from an input script: the
// menu after "Preloader", the level selection, and what a level's button
// starts, read from the run's summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

namespace {
struct GameRun {
    int status;
    std::string log;
    Json summary;
};

GameRun Play(const std::string& script, const std::string& dir, int frames) {
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
        " --headless --frames " +
        std::to_string(frames) + " --input " HATHEIST_TEST_FIXTURES "/input/" + script + " --data-dir " +
        dir + " --summary " + dir + "/summary.json > " + dir + "/log.txt 2>&1";
    int status = std::system(cmd.c_str());
    std::string text = ReadTextFile(dir + "/summary.json").value_or("{}");
    return {status, ReadTextFile(dir + "/log.txt").value_or(""), Json::parse(text, nullptr, false)};
}

// A stored progress record, as the game writes it, in which the levels up to
// `open` are open (those before it finished with two stars).
void StoreOpenUpTo(const std::string& dir, int open) {
    Json levels = Json::array();
    for (int i = 0; i < 12; ++i)
        levels.push_back(
            {{"m_IsLocked", i > open}, {"m_Score", i < open ? 7 : 0}, {"m_StarCount", i < open ? 2 : 0}});
    Json record = {{"m_LevelData", levels},
                   {"m_ItemData", Json::array()},
                   {"m_CharacterData", {{"m_HatID", -1}, {"m_GlassesID", -1}}},
                   {"m_CoinData", {{"m_CollectedCoins", 7}}}};
    Json settings = {{"int", Json::object()}, {"string", {{"LevelData", record.dump()}}}};
    std::ofstream(dir + "/settings.json") << settings.dump();
}

class MenuScenario : public ::testing::Test {
protected:
    MenuScenario() : dir(MakeTempDir("hh-menu")) {}
    ~MenuScenario() override { std::filesystem::remove_all(dir); }
    std::string dir;
};
}  // namespace

TEST_F(MenuScenario, AFreshPlayerTapsLevelOneAndTheIntroStarts) {
    GameRun r = Play("menu-level1.txt", dir, 320);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.summary["active_scene"], "Intro") << r.log;
    EXPECT_EQ(r.summary["loaded_scenes"], Json::array({"Intro"}));
    EXPECT_EQ(r.summary["errors"], 0) << r.log;
    EXPECT_NE(r.log.find("Loading Menu"), std::string::npos) << "through the start-up scene";
}

TEST_F(MenuScenario, BeforeTheFadeEndsTheMenuIsStillThere) {
    // The same taps, stopped while the screen fades to black.
    GameRun r = Play("menu-level1.txt", dir, 230);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.summary["active_scene"], "Menu");
}

TEST_F(MenuScenario, AnOpenLevelTwoLoadsDirectly) {
    StoreOpenUpTo(dir, 2);
    GameRun r = Play("menu-level2.txt", dir, 320);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.summary["active_scene"], "Level2") << r.log;
    EXPECT_EQ(r.summary["errors"], 0) << r.log;
}

TEST_F(MenuScenario, TheSameTapOnALockedLevelTwoDoesNothing) {
    GameRun r = Play("menu-level2.txt", dir, 320);  // a fresh record: level 2 is locked
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.summary["active_scene"], "Menu") << r.log;
    EXPECT_EQ(r.summary["errors"], 0) << r.log;
}

TEST_F(MenuScenario, ALockedLevelPressedTwiceLeavesTheMenu) {
    StoreOpenUpTo(dir, 2);  // level 3 stays locked
    GameRun r = Play("menu-locked.txt", dir, 360);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.summary["active_scene"], "Menu") << r.log;
    EXPECT_EQ(r.summary["loaded_scenes"], Json::array({"Menu"}));
}

TEST_F(MenuScenario, TheSameTapsOnLevelThreeOnceItIsOpenStartIt) {
    StoreOpenUpTo(dir, 3);
    GameRun r = Play("menu-locked.txt", dir, 360);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.summary["active_scene"], "Level3") << r.log;
}
