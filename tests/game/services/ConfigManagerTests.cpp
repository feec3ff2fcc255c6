// The remote per-level configuration: the first entry of a level counts,
// only 1 allows, the fetch waits for the menu and the analytics check, and
// a value the game cannot read keeps what is in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesScene.h"
#include "engine/core/Log.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ConfigManager.h"

using services_test::Object;

namespace {
// A run with the configuration manager in "Preloader" (and analytics), the
// remote configuration reading `source`.
struct ConfigWorld {
    // The analytics outcome is set before Setup and before a scene is loaded, so the manager
    // created later meets the chosen latency. The fields are kept because Restart registers the
    // same scenes again.
    explicit ConfigWorld(Json managerFields = Json::object(), int analyticsLatencyMs = 0)
        : fields(std::move(managerFields)) {
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, analyticsLatencyMs);
        Setup();
    }
    // A new run on the same data folder.
    void Restart() {
        // The fetch has to end first: the restart is followed by a new service, and `remote` must
        // not be left with work under way on the old one.
        remote->Join();
        te.Restart();
        Setup();
    }
    // Shared by the constructor and Restart. It registers both scenes and installs a new service,
    // but loads nothing; a test can therefore call Serve before the manager exists.
    void Setup() {
        const Json& managerFields = fields;
        te->RegisterScene(
            "Preloader",
            Json{{"objects", Json::array({Object("AnalyticsManager", "AnalyticsManager"),
                                          Object("ConfigManager", "ConfigManager", managerFields)})}});
        te->RegisterScene("Menu", Json{{"objects", Json::array()}});
        source = te.dataDir() + "/remote.json";
        RemoteConfigOptions o;
        o.source = source;
        o.cachePath = te.dataDir() + "/remote_config.json";
        // Keeps the tests on the local file.
        o.allowNetwork = false;
        auto service = std::make_unique<RemoteConfigStandIn>(o);
        // The pointer is taken before the move, after which `service` is null.
        remote = service.get();
        ServicesSystem::Current()->SetRemoteConfig(std::move(service));
    }
    ~ConfigWorld() {
        // Both joins run in the destructor's body, while the engine, a member, is still alive.
        remote->Join();
        AnalyticsSdk::Instance().Join();
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
    }
    // Replaces the previous text. The temporary stream closes at the end of the statement, so the
    // body is on disk before a fetch can read it.
    void Serve(const std::string& body) { std::ofstream(source) << body; }
    // Into the menu, and long enough for the check and the fetch to end.
    void ToMenu() {
        // The order matters: the first frames carry out the scene change, the join ends the
        // analytics check, the next frames let the manager see both conditions and start the
        // fetch, and the last join waits for its result.
        te->LoadScene("Menu");
        te.Frames(2);
        AnalyticsSdk::Instance().Join();
        te.Frames(2);
        remote->Join();
    }
    ConfigManager* Manager() { return ConfigManager::GetInstance(); }

    Json fields;
    TestEngine te;
    std::string source;
    // Borrowed: ServicesSystem owns the service, and Setup points this at the new one after a
    // restart.
    RemoteConfigStandIn* remote = nullptr;
};

// Wraps the entries under the "ConfigData" key of the remote file; the texts given to
// ConfigData::Parse start one level further in, at "m_AdsData".
std::string Levels(const std::string& entries) {
    return R"({"ConfigData": {"m_AdsData": [)" + entries + "]}}";
}
}  // namespace

TEST(ConfigData, TheFirstEntryOfALevelCountsAndOnlyOneAllows) {
    std::string error;
    auto data = ConfigData::Parse(R"({"m_AdsData": [
        {"LevelName": "Level1", "ShowAd": 1, "ShowReview": 0},
        {"LevelName": "Level1", "ShowAd": 0, "ShowReview": 1},
        {"LevelName": "Level2", "ShowAd": 2, "ShowReview": -1},
        {"LevelName": "level3", "ShowAd": 1, "ShowReview": 1},
        {"LevelName": "Level4"}]})",
                                  error);
    ASSERT_TRUE(data) << error;
    // The parsed data goes through ToJson and text before it reaches the manager, so the cases
    // below also check that writing keeps the order of entries and their values.
    ConfigWorld w(Json{{"m_Data", Json::parse(data->ToJson().dump())}});
    ASSERT_TRUE(w.te->LoadSceneNow("Preloader"));
    ConfigManager* m = w.Manager();
    ASSERT_NE(m, nullptr);
    struct Case {
        const char* level;
        bool ad, review;
    };
    const Case cases[] = {
        {"Level1", true, false},   // the first of two entries
        {"Level2", false, false},  // 2 and -1 do not allow
        {"Level3", false, false},  // names match exactly
        {"Level4", false, false},  // missing fields are 0
        {"Level9", false, false},  // no entry: nothing is allowed
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m->CanWatchAdOnLevel(c.level), c.ad) << c.level;
        EXPECT_EQ(m->CanShowReview(c.level), c.review) << c.level;
    }
}

TEST(ConfigData, MistypedOrOutOfRangeTextsAreRefusedWhole) {
    // Several of these would turn into an allowing 1 if converted carelessly: 1.5 cut to a whole
    // number, true as a number, and 4294967297, which is 2^32 + 1 and leaves 1 in 32 bits.
    // -2147483649 is one below the smallest 32-bit value.
    const char* bad[] = {
        R"({"m_AdsData": [{"LevelName": "Level1", "ShowAd": "1"}]})",
        R"({"m_AdsData": [{"LevelName": "Level1", "ShowAd": 1.5}]})",
        R"({"m_AdsData": [{"LevelName": "Level1", "ShowAd": true}]})",
        R"({"m_AdsData": [{"LevelName": "Level1", "ShowAd": 4294967297}]})",
        R"({"m_AdsData": [{"LevelName": "Level1", "ShowReview": -2147483649}]})",
        R"({"m_AdsData": [{"LevelName": 1, "ShowAd": 1}]})",
        R"({"m_AdsData": [7]})",
        R"({"m_AdsData": {"LevelName": "Level1"}})",
        R"([])",
        R"(not json)",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ConfigData::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string many = R"({"m_AdsData": [)";
    // Builds 101 entries, each valid by itself, so that their number is the reason for the
    // refusal. The comma goes before each entry but the first.
    for (int i = 0; i < 101; ++i) many += std::string(i ? "," : "") + R"({"LevelName": "Level1"})";
    std::string error;
    EXPECT_FALSE(ConfigData::Parse(many + "]}", error));
    // 2147483647 is the largest 32-bit value and still accepted, and an unknown field does not
    // cause a refusal.
    EXPECT_TRUE(ConfigData::Parse(
        R"({"m_AdsData": [{"LevelName": "Level1", "ShowAd": 2147483647, "Extra": 1}]})", error));
    // An object without the list is valid, unlike the empty array above.
    EXPECT_TRUE(ConfigData::Parse("{}", error));
}

TEST(ConfigManager, TheShippedDefaultsCoverEveryLevel) {
    ConfigWorld w;
    ASSERT_TRUE(w.te->LoadSceneNow("Preloader"));
    auto data = w.Manager()->Data();
    // Ten entries together with the ten names found below mean exactly one entry per level.
    ASSERT_EQ(data->m_AdsData.size(), 10u);
    for (int i = 1; i <= 10; ++i) EXPECT_NE(data->Find("Level" + std::to_string(i)), nullptr) << i;
    EXPECT_FALSE(w.Manager()->CanWatchAdOnLevel("Level1")) << "no interstitial after the very first level";
}

TEST(ConfigManager, TheFetchWaitsForTheMenuAndTheAnalyticsCheck) {
    ConfigWorld w({}, 0);
    // Allows an ad on Level1, which the shipped defaults do not, so the change from defaults to
    // fetched record is visible.
    w.Serve(Levels(R"({"LevelName": "Level1", "ShowAd": 1, "ShowReview": 1})"));
    ASSERT_TRUE(w.te->LoadSceneNow("Preloader"));
    w.te.Frames(3);
    // With the check over and 30 more frames run, the scene is the one condition still holding the
    // fetch back.
    AnalyticsSdk::Instance().Join();
    w.te.Frames(30);
    ASSERT_TRUE(AnalyticsManager::GetInstance()->ServicesInitialized());
    EXPECT_FALSE(w.Manager()->StartedFetch()) << "still in Preloader";
    EXPECT_FALSE(w.Manager()->CanWatchAdOnLevel("Level1"));
    w.ToMenu();
    EXPECT_TRUE(w.Manager()->StartedFetch());
    EXPECT_TRUE(w.Manager()->CanWatchAdOnLevel("Level1"));
    EXPECT_TRUE(w.Manager()->CanShowReview("Level1"));
    EXPECT_FALSE(w.Manager()->CanWatchAdOnLevel("Level2"))
        << "the fetched record replaces the whole defaults";
}

TEST(ConfigManager, WithoutTheAnalyticsServicesItNeverFetches) {
    // Set up by hand, because ConfigWorld always configures the services as available.
    AnalyticsSdk::Instance().Configure(DependencyStatus::UnavailableMissing, 0);
    TestEngine te;
    te->RegisterScene("Preloader",
                      Json{{"objects", Json::array({Object("AnalyticsManager", "AnalyticsManager"),
                                                    Object("ConfigManager", "ConfigManager")})}});
    te->RegisterScene("Menu", Json{{"objects", Json::array()}});
    ASSERT_TRUE(te->LoadSceneNow("Preloader"));
    te->LoadScene("Menu");
    te.Frames(5);
    AnalyticsSdk::Instance().Join();
    // Runs on well past the end of the check, so a fetch that merely started late would be
    // noticed.
    te.Frames(120);
    EXPECT_FALSE(ConfigManager::GetInstance()->StartedFetch());
    AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
}

TEST(ConfigManager, AValueThatCannotBeReadKeepsTheConfigurationWithOneErrorLine) {
    // Level5 is allowed a review by the good value; reading that permission again after the bad
    // fetch shows which configuration is in use.
    const std::string kept = R"({"LevelName": "Level5", "ShowAd": 1, "ShowReview": 1})";
    // A wrong type, a number beyond 32 bits, a text in place of the object, deep nesting, and a
    // body cut off in the middle, which spoils the whole file and not just the value.
    const char* bad[] = {
        R"({"ConfigData": {"m_AdsData": [{"LevelName": "Level5", "ShowAd": "yes"}]}})",
        R"({"ConfigData": {"m_AdsData": [{"LevelName": "Level5", "ShowAd": 99999999999}]}})",
        R"({"ConfigData": "not json at all"})",
        R"({"ConfigData": {"m_AdsData": [[[[[[[[[[[[[[1]]]]]]]]]]]]]]}})",
        R"({"ConfigData": )",
    };
    for (const char* body : bad) {
        ConfigWorld w;
        w.Serve(Levels(kept));
        ASSERT_TRUE(w.te->LoadSceneNow("Preloader"));
        w.ToMenu();
        // Confirms that the good value arrived in the first run, without which the check after the
        // restart would mean little.
        ASSERT_TRUE(w.Manager()->CanShowReview("Level5"));
        // The next run fetches the bad value.
        w.Restart();
        ConfigWorld& next = w;
        next.Serve(body);
        // Starts after the restart, so the single error line counted below comes from the run with
        // the bad value.
        LogCapture log;
        ASSERT_TRUE(next.te->LoadSceneNow("Preloader"));
        next.ToMenu();
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << body;
        EXPECT_TRUE(next.Manager()->CanShowReview("Level5")) << "the last good value stays in use: " << body;
    }
}

TEST(ConfigManager, ABrokenDefaultAllowsNothingAndSaysSo) {
    std::string dir = MakeTempDir("hh-config");
    std::ofstream(dir + "/ConfigData.json") << R"({"m_AdsData": [{"LevelName": "Level1", "ShowAd": "1"}]})";
    LogCapture log;
    // The parent steps climb from the content folder to the root, where further ones have no
    // effect, and the absolute path of the temporary folder follows.
    ConfigWorld w(Json{{"m_DefaultData", "../../../../../../.." + dir + "/ConfigData.json"}});
    ASSERT_TRUE(w.te->LoadSceneNow("Preloader"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The whole file is refused, not just the mistyped field, so the list is empty and no level is
    // allowed anything.
    EXPECT_TRUE(w.Manager()->Data()->m_AdsData.empty());
    std::filesystem::remove_all(dir);
}
