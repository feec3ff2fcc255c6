/*
 * Runs the analytics manager against a dependency check that is still pending, once per check
 * outcome, and reads back the JSON lines it leaves on disk. The SDK is one shared instance, so its
 * outcome and latency are set before the engine starts and put back after each run. Both outcomes
 * must leave the same three lines in the same order; they differ in whether the services count as
 * initialized.
 */
#include "engine/core/Json.h"
#include "game/services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "support/TestEngine.h"

namespace {
std::vector<Json> Lines() {
    std::vector<Json> out;
    // One JSON document per line; a missing file gives an empty list, which the size check in the
    // test then reports.
    std::ifstream in(Settings::DataDir() + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}

class AnalyticsTest : public ::testing::TestWithParam<DependencyStatus> {
protected:
    void TearDown() override {
        // The check is joined before the settings change, so none is still running when the next
        // test starts.
        AnalyticsSdk::Instance().Join();
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
    }
};
}  // namespace

TEST_P(AnalyticsTest, EventsSentBeforeTheCheckEndsAreKept) {
    // The latency of 100 keeps the check pending through scene load and one frame, which the later
    // EXPECT_FALSE on ServicesInitialized relies on.
    AnalyticsSdk::Instance().Configure(GetParam(), 100);
    LogCapture log;
    TestEngine te;
    te->RegisterScene("P", Json::parse(R"({"objects":[{"name":"Analytics","components":[{"type":"AnalyticsManager"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("P"));
    te.Frames(1);
    AnalyticsManager* a = AnalyticsManager::GetInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->gameObject()->scene()->IsPersistent());
    EXPECT_FALSE(a->ServicesInitialized());
    a->LogEvent("LevelStart_1");
    a->SetUserProperty("MaxLevelReached", "Level2");
    AnalyticsSdk::Instance().Join();
    bool available = GetParam() == DependencyStatus::Available;
    EXPECT_EQ(a->ServicesInitialized(), available);
    EXPECT_EQ(a->GetApp() != nullptr, available);
    EXPECT_EQ(log.Contains("Analytics services are enabled"), available);
    a->LogEvent("LevelFinish_1");

    auto lines = Lines();
    // Two calls came before the check ended and one after; the count is 3 for the unavailable
    // outcome too.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["type"], "event");
    EXPECT_EQ(lines[0]["name"], "LevelStart_1");
    EXPECT_EQ(lines[1]["type"], "user_property");
    EXPECT_EQ(lines[1]["key"], "MaxLevelReached");
    EXPECT_EQ(lines[1]["value"], "Level2");
    EXPECT_EQ(lines[2]["name"], "LevelFinish_1");
    for (auto& l : lines) EXPECT_TRUE(l["time"].is_string());
}

INSTANTIATE_TEST_SUITE_P(CheckOutcome, AnalyticsTest,
                         ::testing::Values(DependencyStatus::Available, DependencyStatus::UnavailableOther));
