// The review prompt: its date rule across month and year boundaries, the
// flow's outcomes, and a continuation that runs exactly once.
#include <gtest/gtest.h>

#include "ServicesScene.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/HeadlessReviewViewer.h"
#include "engine/services/StandInStoreReview.h"
#include "game/flow/LevelManager.h"
#include "game/services/ReviewDate.h"
#include "game/services/ReviewManagerDialog.h"

using services_test::Object;

namespace {
struct ReviewWorld {
    explicit ReviewWorld(ReviewStandInMode mode = ReviewStandInMode::Ok, float viewerSeconds = 0.5f) {
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 0);
        te->RegisterScene(
            "Level4", Json{{"objects", Json::array({Object("AnalyticsManager", "AnalyticsManager"),
                                                    Object("ReviewManagerDialog", "ReviewManagerDialog")})}});
        review = ServicesSystem::Current()->ReviewStandIn();
        review->SetMode(mode);
        // The cast is unchecked: it relies on the presenter being the headless viewer. A test
        // picks a time longer than the dialog's own three-second limit to get a late completion.
        static_cast<HeadlessReviewViewer&>(review->Presenter()).SetSeconds(viewerSeconds);
        // The event names end in this index, hence "Review_Show_4" in the expectations.
        LevelManager::m_LevelIndex = 4;
        SetToday({2027, 1, 31});
        ok = te->LoadSceneNow("Level4");
        te.Frames(1);
    }
    ~ReviewWorld() {
        // AnalyticsSdk is a single shared instance that outlives this world, so its work is joined
        // before the 0 given in the constructor is replaced by 50.
        AnalyticsSdk::Instance().Join();
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
    }
    void SetToday(ReviewDate d) {
        today = d;
        // The clock reads `today` at each call, so a date set in mid-test holds from the next
        // question on.
        ReviewDate::m_Clock = std::function<ReviewDate()>([this] { return today; });
    }
    ReviewManagerDialog* Dialog() { return ReviewManagerDialog::GetInstance(); }
    std::vector<std::string> Events() {
        // Without the join, events still on their way to the file could be missed. A file that
        // does not exist reads as no events.
        AnalyticsSdk::Instance().Join();
        std::vector<std::string> out;
        std::ifstream in(Settings::DataDir() + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line)["name"]);
        return out;
    }

    // Declared first, so the engine exists before the constructor's body loads a scene and is
    // destroyed after the other members.
    TestEngine te;
    StandInStoreReview* review = nullptr;
    ReviewDate today;
    bool ok = false;
};
}  // namespace

TEST(ReviewDate, TextsReadBackAndOnlyRealDatesParse) {
    EXPECT_EQ((ReviewDate{2027, 3, 5}).Text(), "2027-03-05");
    auto d = ReviewDate::Parse("2024-02-29");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->day, 29);
    // Covers a leap day in a common year, months 13 and 0, a 31st of April, missing padding, other
    // separators, a trailing space, no text, and a letter among the digits.
    for (const char* bad : {"2023-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "27-1-5", "2027/01/05",
                            "2027-01-05 ", "", "yesterday", "2027-1a-05"})
        EXPECT_FALSE(ReviewDate::Parse(bad)) << bad;
}

TEST(ReviewManagerDialog, TheDayOfTheMonthRuleAcrossMonthAndYearEnds) {
    ReviewWorld w;
    ASSERT_TRUE(w.ok);
    struct Case {
        const char* stored;
        ReviewDate today;
        bool showed;
    };
    // Only the day number has to match: 31 January still counts on 31 March, while 28 February
    // does not count on 1 March.
    const Case cases[] = {
        {"2027-01-31", {2027, 1, 31}, true},   // the same day
        {"2027-01-31", {2027, 2, 1}, false},   // the next day, over the month's end
        {"2027-01-05", {2027, 2, 5}, true},    // the 5th of the next month too
        {"2026-12-05", {2027, 1, 5}, true},    // and over the year's end
        {"2027-01-31", {2027, 2, 28}, false},  // February has no 31st: never suppressed there
        {"2027-01-31", {2027, 3, 31}, true},  {"2027-02-28", {2027, 3, 1}, false},
        {"31/01/2027", {2027, 1, 31}, false},  // a text that is no date counts as not shown
        {"", {2027, 1, 31}, false},
    };
    // One world serves all the rows, which works because the dialog reads the stored text and the
    // clock anew at each call.
    for (const Case& c : cases) {
        Settings::SetString(ReviewManagerDialog::kShowedKey, c.stored);
        w.SetToday(c.today);
        EXPECT_EQ(w.Dialog()->ReviewDialogShowed(), c.showed) << c.stored << " on " << c.today.Text();
    }
    Settings::DeleteKey(ReviewManagerDialog::kShowedKey);
    EXPECT_FALSE(w.Dialog()->ReviewDialogShowed());
    EXPECT_FALSE(w.Dialog()->ReviewDone());
    Settings::SetString(ReviewManagerDialog::kRatedKey, "no");  // only the key counts
    EXPECT_TRUE(w.Dialog()->ReviewDone());
}

TEST(ReviewManagerDialog, AFreshInstallShowsTheFlowStoresBothMarksAndGoesOnOnce) {
    ReviewWorld w;
    int next = 0;
    LogCapture log;
    // The way on moves to the next level, as the level-complete dialog's does:
    // both events still name the level the prompt came after.
    w.Dialog()->TryReview([&] {
        ++next;
        LevelManager::m_LevelIndex = 5;
    });
    EXPECT_EQ(w.Dialog()->m_ReviewStatus, ReviewStatus::Requesting);
    // Checked before any frame runs, while Time::time() is still the moment of the request.
    EXPECT_TRUE(log.Contains("Request time: " + std::to_string(static_cast<float>(Time::time()))));
    w.te.Frames(120);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"Review_Reviewed_4", "Review_Show_4"}));
    EXPECT_EQ(Settings::GetString(ReviewManagerDialog::kRatedKey), "true");
    EXPECT_EQ(Settings::GetString(ReviewManagerDialog::kShowedKey), "2027-01-31");
    EXPECT_TRUE(log.Contains("Set String: 2027-01-31"));
    EXPECT_TRUE(w.Dialog()->ReviewDialogShowed());
    EXPECT_TRUE(w.Dialog()->ReviewDone());
    EXPECT_EQ(w.Dialog()->m_ReviewStatus, ReviewStatus::Showed);
    EXPECT_FALSE(w.Dialog()->m_RequestingReview);
    // Runs on well after the finish, where a second call would raise `next` to 2.
    w.te.Frames(240);
    EXPECT_EQ(next, 1);
}

TEST(ReviewManagerDialog, ASlowServiceGoesOnAfterThreeSecondsAndStillMarksALateCompletion) {
    ReviewWorld w(ReviewStandInMode::Ok, 10.0f);  // the dialog stays up ten seconds
    int next = 0;
    LogCapture log;
    w.Dialog()->TryReview([&] { ++next; });
    // 2.9 seconds, then 0.2 more, puts the three-second limit between the two checks.
    w.te.Seconds(2.9);
    EXPECT_EQ(next, 0);
    w.te.Seconds(0.2);
    EXPECT_EQ(next, 1);
    bool timeoutLine = false;
    // Matches only at the start of a text, so the "Request time: " line does not count as the
    // timeout's.
    for (auto& t : log.Texts()) timeoutLine |= t.rfind("Request: ", 0) == 0;
    EXPECT_TRUE(timeoutLine);
    EXPECT_FALSE(w.Dialog()->ReviewDone());
    // 2.9 + 0.2 + 8.0 makes 11.1 seconds, past the ten the dialog stays up.
    w.te.Seconds(8.0);
    EXPECT_TRUE(w.Dialog()->ReviewDone()) << "the late completion still counts";
    EXPECT_EQ(next, 1) << "but the next level is not loaded twice";
    EXPECT_EQ(w.Dialog()->m_ReviewStatus, ReviewStatus::Showed);
}

TEST(ReviewManagerDialog, WhilePausedTheWatchdogWaits) {
    ReviewWorld w(ReviewStandInMode::Silent);
    int next = 0;
    w.Dialog()->TryReview([&] { ++next; });
    Time::SetTimeScale(0.0f);
    // Frames go by but game time stands still, so none of them counts towards the limit.
    w.te.Frames(600);
    EXPECT_EQ(next, 0);
    Time::SetTimeScale(1.0f);
    w.te.Seconds(3.1);
    EXPECT_EQ(next, 1);
}

TEST(ReviewManagerDialog, FailuresGoOnTheNextFrameAndMarkNothing) {
    struct Case {
        ReviewStandInMode mode;
        const char* line;
    };
    for (const Case& c : {Case{ReviewStandInMode::RequestFails, "Request fail 128"},
                          Case{ReviewStandInMode::LaunchFails, "Launch fail 154"}}) {
        ReviewWorld w(c.mode);
        int next = 0;
        LogCapture log;
        w.Dialog()->TryReview([&] { ++next; });
        int frames = 0;
        // Stops in the very frame that logs the failure, so the checks below can tell that frame
        // from the next. The cap of 200 turns a missing line into a failed assertion instead of an
        // endless loop.
        while (!log.Contains(c.line) && frames < 200) {
            w.te.Frames(1);
            ++frames;
        }
        ASSERT_TRUE(log.Contains(c.line));
        EXPECT_EQ(next, 0);
        w.te.Frames(1);
        EXPECT_EQ(next, 1);
        // Long enough to show that the timeout does not call the continuation again after a
        // failure.
        w.te.Frames(300);
        EXPECT_EQ(next, 1);
        EXPECT_FALSE(w.Dialog()->ReviewDone()) << c.line;
        EXPECT_FALSE(Settings::HasKey(ReviewManagerDialog::kShowedKey)) << c.line;
        EXPECT_EQ(w.Dialog()->m_ReviewStatus, ReviewStatus::Idle);
        EXPECT_TRUE(w.Events().empty());
    }
}
