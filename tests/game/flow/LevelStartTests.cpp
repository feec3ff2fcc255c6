// The start of a level and the end of its scene: the start report, the
// interstitial the configuration allows, and the back key's table left
// clean when the level goes.
#include <gtest/gtest.h>

#include "LevelFlowWorld.h"
#include "engine/core/Log.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/LevelStartManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/DialogPause.h"
#include "game/ui/DialogSettings.h"

using flow_test::World;

TEST(LevelStart, ReportsTheLevelAndLoadsTheInterstitialOnlyWhereTheConfigurationAllows) {
    // The game's own configuration: no advertisement on level 1, one on level 3.
    struct Case {
        int level;
        bool ad;
    } cases[] = {{3, true}, {1, false}};
    for (const Case& c : cases) {
        LogCapture log;
        World w(AdFill::Fill, Json::array(), c.level);
        ASSERT_TRUE(w.ok) << c.level;
        const std::string n = std::to_string(c.level);
        EXPECT_TRUE(World::Logged("LevelStart_" + n)) << c.level;
        EXPECT_FALSE(World::Logged("LevelStart_0")) << "the number comes from the level manager";
        EXPECT_EQ(log.Contains("loadig ad Level" + n), c.ad) << c.level;
        int interstitials = 0;
        std::string unit;
        for (const AdRequestRecord& r : w.ads->Requests())
            if (r.kind == AdKind::Interstitial) {
                ++interstitials;
                unit = r.adUnitId;
            }
        EXPECT_EQ(interstitials, c.ad ? 1 : 0) << c.level;
        if (c.ad) {
            EXPECT_EQ(unit, AdsManager::GetInstance()->m_InterstitialIds.at(c.level - 1));
        }
    }
}

TEST(LevelStart, ALevelOpenedDirectlyReportsTheNumberOfItsName) {
    flow_test::RegisterTestTypes();
    TestEngine te;
    AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 0);
    // The game's managers in the scene itself, as a directly opened level
    // has none from the start-up scene.
    Json objects = Json::array({flow_test::Obj("AnalyticsManager", {{{"type", "AnalyticsManager"}}})});
    for (auto& o : flow_test::LevelObjects()) objects.push_back(o);
    te->RegisterScene("Level7", Json{{"objects", objects}});
    ASSERT_TRUE(te->LoadSceneNow("Level7"));
    te.Frames(2);
    EXPECT_TRUE(World::Logged("LevelStart_7"));
    AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
}

TEST(LevelStart, TheLevelLeavesNoBackKeyEntryBehindWhenItUnloads) {
    World w;
    ASSERT_TRUE(w.ok);
    BackButtonManager* back = BackButtonManager::GetInstance();
    auto* start = World::Find("LevelFlow")->GetComponent<LevelStartManager>();
    back->RegisterButton(start, [] {});
    w.Uncover();
    // The pause dialog's entry, the start manager's, and an open drawer's.
    ASSERT_TRUE(w.Tap("LevelFlow/Canvas/PauseButton"));
    w.Seconds(0.8f);
    ASSERT_TRUE(w.Tap("LevelFlow/Canvas/Panel/Board/Settings/SettingsButton"));
    EXPECT_TRUE(back->IsRegistered(start));
    EXPECT_TRUE(back->IsRegistered(DialogPause::GetInstance()));
    EXPECT_TRUE(back->IsRegistered(DialogSettings::GetInstance()));
    Time::SetTimeScale(1.0f);
    SceneManager::LoadScene("Menu");
    w.Step(2);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Menu");
    EXPECT_EQ(back->Count(), 0u);
    LogCapture log;
    w.PressBack();
    EXPECT_FALSE(log.Contains("Null object at pressing back")) << "no stale entry blocks the key";
}
