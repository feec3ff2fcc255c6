// The ads manager's event orders, driven through the stand-in SDK: its
// events come on the SDK's thread and are handed to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "ServicesScene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/CardButton.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrossPromoteBundleVideo.h"

using services_test::World;

namespace {
// The caller's three continuations; each notes itself in the analytics log
// (as the fail dialog does), so one log shows the whole order.
struct Caller {
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    // The callback keeps a pointer to this Caller, which must stay alive and in place until the
    // last callback has run. `calls` and `threads` grow together, so equal indexes belong to one
    // call.
    Callback Make(const std::string& name) {
        return [this, name] {
            calls.push_back(name);
            threads.push_back(std::this_thread::get_id());
            AnalyticsManager::GetInstance()->LogEvent(name);
        };
    }
};

const std::vector<std::string> kNone;
}  // namespace

TEST(AdsManager, RewardEarnedThenClosed) {
    World w;
    ASSERT_TRUE(w.ok);
    AdsManager* ads = AdsManager::GetInstance();
    ASSERT_NE(ads, nullptr);
    // The manager asks for its first rewarded ad by itself; this wait only gives the load time to
    // finish.
    w.Seconds(0.4f);
    ASSERT_TRUE(ads->m_RewardedAdAfterFail->IsLoaded());
    Caller c;
    LogCapture log;
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, c.Make("Fail_Continue_3"), c.Make("FailedToLoad"),
                         c.Make("FailedToWatch"));
    EXPECT_TRUE(log.Contains("Reward ad: stand-in response 1 (StandInNetwork, filled)"));
    w.Seconds(5.2f);
    // The reward continuation runs while the ad is still up. The close then runs the third
    // continuation even though the reward was earned, so a caller can't take "FailedToWatch" to
    // mean that no reward came.
    EXPECT_EQ(w.Events(),
              (std::vector<std::string>{"Ad_Sh_RewardAfterFail", "Ad_OK_RewardAfterFail", "Fail_Continue_3",
                                        "Ad_Sk_RewardAfterFail", "FailedToWatch"}));
    for (auto id : c.threads) EXPECT_EQ(id, std::this_thread::get_id()) << "handlers run on the main thread";
    // Every close leaves a fresh rewarded advertisement loading.
    auto requests = w.ads->Requests();
    // One request from the start and one from the close.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].kind, AdKind::Rewarded);
    EXPECT_EQ(requests[1].adUnitId, ads->RewardedAdUnitId());
    w.Seconds(0.4f);
    EXPECT_TRUE(ads->m_RewardedAdAfterFail->IsLoaded());
}

TEST(AdsManager, ClosedBeforeTheEndGivesNoReward) {
    World w;
    // The habit has to be set before the ad is shown. With it the reward event never comes, so the
    // list below has no Ad_OK entry and goes straight from shown to closed.
    w.Viewer().SetHabit(AdViewerHabit::CloseAtOnce);
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    Caller c;
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, c.Make("Continue"), c.Make("FailedToLoad"),
                         c.Make("FailedToWatch"));
    w.Seconds(6.0f);
    EXPECT_EQ(w.Events(),
              (std::vector<std::string>{"Ad_Sh_RewardAfterFail", "Ad_Sk_RewardAfterFail", "FailedToWatch"}));
    EXPECT_EQ(c.calls, std::vector<std::string>{"FailedToWatch"});
}

TEST(AdsManager, InterstitialClosedGoesOnAndReloadsTheRewarded) {
    World w;
    AdsManager* ads = AdsManager::GetInstance();
    ads->CreateInterstitialAd(2);
    w.Seconds(0.4f);
    int next = 0;
    // All three continuations are the same step, so a count of 1 proves that exactly one ran. It
    // logs nothing, which leaves only the ad's own events in the list.
    Callback step = [&] { ++next; };
    ads->WatchInterstitialAd("Level3", step, step, step);
    w.Seconds(6.0f);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"Ad_Sh_Level3", "Ad_Sk_Level3"}));
    EXPECT_EQ(next, 1);
    auto requests = w.ads->Requests();
    ASSERT_EQ(requests.size(), 3u);  // rewarded, interstitial, the fresh rewarded
    EXPECT_EQ(requests[1].kind, AdKind::Interstitial);
    EXPECT_EQ(requests[1].adUnitId, ads->m_InterstitialIds[2]);
    EXPECT_EQ(requests[2].kind, AdKind::Rewarded);
}

TEST(AdsManager, NothingLoadedPlaysThePromotionInItsPlace) {
    World w(AdFill::NoFill);
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    Caller c;
    LogCapture log;
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, c.Make("Continue"), c.Make("FailedToLoad"),
                         c.Make("FailedToWatch"));
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    ASSERT_NE(promo, nullptr);
    EXPECT_TRUE(promo->IsRunning());
    EXPECT_TRUE(ads->AdOnScreen());
    // Long enough for the video to end. The end card then waits for a tap, and until that tap no
    // continuation has run.
    w.Seconds(4.2f);
    ASSERT_TRUE(promo->m_ImagePanel->activeInHierarchy()) << "the end card follows the video";
    EXPECT_TRUE(c.calls.empty());
    ASSERT_TRUE(w.Tap(promo->m_CloseButton->gameObject()));
    // Closing the promotion counts as a reward: the first continuation runs, and neither of the
    // failure ones does.
    EXPECT_EQ(c.calls, std::vector<std::string>{"Continue"});
    EXPECT_FALSE(promo->IsRunning());
    EXPECT_EQ(w.Events(), std::vector<std::string>{"Continue"});  // the promotion is ours: no ad events
}

TEST(AdsManager, NothingAtAllStartsNothing) {
    // The second argument sends the promotion to a folder that doesn't exist, so there is neither
    // an ad nor a promotion to show.
    World w(AdFill::NoFill, "NoSuchFolder");
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    Caller c;
    LogCapture log;
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, c.Make("Continue"), c.Make("FailedToLoad"),
                         c.Make("FailedToWatch"));
    // Checked before another frame runs: the refusal comes inside the call itself. It is logged as
    // a plain outcome, not as an error.
    EXPECT_EQ(c.calls, std::vector<std::string>{"FailedToLoad"});
    EXPECT_TRUE(log.Contains(" no asset"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Nothing loaded, no interstitial either: the level-complete step goes on at once.
    int next = 0;
    // CreateInterstitialAd was never called here, so there is nothing to show, and one
    // continuation runs before the call returns.
    ads->WatchInterstitialAd(
        "Level3", [&] { ++next; }, [&] { ++next; }, [&] { ++next; });
    EXPECT_EQ(next, 1);
    w.Seconds(1.0f);
    EXPECT_EQ(w.Events(), (std::vector<std::string>{"FailedToLoad"}));
}

TEST(AdsManager, AFailedShowReportsAndStartsNothing) {
    World w(AdFill::Fail);
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    Caller c;
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, c.Make("Continue"), c.Make("FailedToLoad"),
                         c.Make("FailedToWatch"));
    // Unlike with NoFill, a show is tried here, so its event comes before the failure. The failure
    // reaches the main thread through the hand-over, which needs frames to run; two are enough. No
    // promotion steps in.
    w.Step(2);
    EXPECT_EQ(w.Events(),
              (std::vector<std::string>{"Ad_Sh_RewardAfterFail", "Ad_F_RewardAfterFail", "FailedToLoad"}));
    EXPECT_FALSE(ads->AdOnScreen());
}

TEST(AdsManager, ASecondShowWhileOneIsUpIsIgnored) {
    World w;
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    Caller first, second;
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, first.Make("Continue"), first.Make("FailedToLoad"),
                         first.Make("FailedToWatch"));
    // Lets the first ad come up before the others are tried.
    w.Step(2);
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, second.Make("Continue2"),
                         second.Make("FailedToLoad2"), second.Make("FailedToWatch2"));
    // One ad on screen blocks both kinds. The refused calls run none of their continuations, not
    // even the failure ones, and leave those of the first ad in place.
    ads->WatchInterstitialAd("Level3", second.Make("Next"), second.Make("Next"), second.Make("Next"));
    w.Seconds(5.5f);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"Continue", "FailedToWatch"}));
    EXPECT_TRUE(second.calls.empty());
}

TEST(AdsManager, BadInterstitialIndexesAreRefused) {
    World w;
    AdsManager* ads = AdsManager::GetInstance();
    // Ten ids make 0 to 9 the valid indexes: -1 is just below, 10 just past the end and 1000 far
    // out. The capture is made anew for each index, so each must log exactly one error of its own.
    for (int index : {-1, 10, 1000}) {
        LogCapture log;
        ads->CreateInterstitialAd(index);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << index;
        EXPECT_EQ(ads->m_Interstitial, nullptr);
    }
    ASSERT_EQ(ads->m_InterstitialIds.size(), 10u);  // one a level, from the ad settings
}

TEST(AdsManager, EventsAfterTheManagerIsGoneAreDropped) {
    World w;
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    bool ran = false;
    // Both continuations that a watched ad runs, the reward and the close, set the flag.
    ads->WatchRewardedAd(
        AdsManager::kRewardedPlacement, [&] { ran = true; }, nullptr, [&] { ran = true; });
    // The manager goes while its ad is still running. The 6 s below outlast the 5.2 s in which the
    // first test sees reward and close, so both would have shown up by then.
    Destroy(ads->gameObject());
    w.Seconds(6.0f);
    EXPECT_FALSE(ran);
}
