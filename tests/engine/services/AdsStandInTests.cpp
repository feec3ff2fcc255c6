// The ads stand-in: loads after a latency on the engine's clock, every fill
// mode, events on the SDK's own thread, child-directed requests only, the
// reward only after watching to the end, and a card that can always be
// closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/services/AdCard.h"
#include "engine/services/CardButton.h"
#include "engine/services/CardUi.h"
#include "engine/services/HeadlessAdViewer.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/StandInAds.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

namespace {
// What an advertisement raised, in order, and on which thread.
struct Recorder {
    // Guards both lists: callbacks append on the SDK's thread while the test's thread reads.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Both lists grow under one lock, so entry i of threads always belongs to entry i of events.
    void Note(const std::string& e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        threads.push_back(std::this_thread::get_id());
    }
    // The callbacks keep a pointer to this recorder, so it must outlive any event the
    // advertisement can still raise. Tests declare the recorder before the advertisement for that
    // reason of lifetime.
    void Attach(FullScreenAd& ad) {
        ad.OnAdLoaded = [this] { Note("loaded"); };
        ad.OnAdFailedToLoad = [this](const std::string& e) { Note("load failed: " + e); };
        ad.OnUserEarnedReward = [this] { Note("reward"); };
        ad.OnAdClosed = [this] { Note("closed"); };
        ad.OnAdFailedToShow = [this](const std::string& e) { Note("show failed: " + e); };
    }
    // Returns a copy, so the caller can compare it while further events arrive.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The configuration under which requests are served; without the tag a load is refused.
AdsRequestConfiguration ChildDirected() {
    AdsRequestConfiguration c;
    c.tagForChildDirectedTreatment = ChildDirectedTreatment::True;
    c.maxAdContentRating = "G";
    return c;
}

AdRequest Rdp() {
    AdRequest r;
    r.extras["rdp"] = "1";
    return r;
}

class AdsStandInTest : public ::testing::Test {
protected:
    void Step(int frames) {
        te.Frames(frames);
        sdk->WaitIdle();
    }
    StandInAds& Make(AdFill fill, std::unique_ptr<AdPresenter> presenter) {
        StandInAdsOptions o;
        o.fill = fill;
        o.loadLatencySeconds = 0.5f;
        o.rewardedSeconds = 2.0f;
        o.interstitialSeconds = 1.0f;
        sdk = std::make_unique<StandInAds>(o, std::move(presenter));
        sdk->SetRequestConfiguration(ChildDirected());
        return *sdk;
    }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            te.Frames(1);
            sdk->Update(1.0f / 60.0f);
        }
        sdk->WaitIdle();
    }

    // Declared before sdk, so it is destroyed after it: a presenter with objects in the engine
    // goes while the engine still stands.
    TestEngine te;
    std::unique_ptr<StandInAds> sdk;
    Recorder rec;
};
}  // namespace

TEST_F(AdsStandInTest, EachFillModeTakesItsPath) {
    struct Case {
        AdFill fill;
        std::vector<std::string> afterLoad, afterShow;
    };
    // The lists are cumulative: afterShow repeats what the load raised and adds what Show raised.
    // Fail loads normally and goes wrong only on showing, while NoFill already fails at the load.
    const Case cases[] = {
        {AdFill::Fill, {"loaded"}, {"loaded", "reward", "closed"}},
        {AdFill::NoFill, {"load failed: no fill"}, {"load failed: no fill", "show failed: not loaded"}},
        {AdFill::Fail, {"loaded"}, {"loaded", "show failed: the stand-in was told to fail"}},
    };
    for (const Case& c : cases) {
        Recorder r;
        StandInAds& ads = Make(c.fill, std::make_unique<HeadlessAdViewer>());
        auto ad = ads.CreateRewardedAd("unit-r");
        r.Attach(*ad);
        ad->Load(Rdp());
        Pump(29);  // under the half second of latency
        EXPECT_TRUE(r.Events().empty());
        EXPECT_FALSE(ad->IsLoaded());
        // 29 + 2 = 31 frames make about 0.517 seconds, one frame past the half second, so rounding
        // in the summed steps does not matter.
        Pump(2);
        EXPECT_EQ(r.Events(), c.afterLoad);
        EXPECT_EQ(ad->IsLoaded(), c.afterLoad[0] == "loaded");
        ad->Show();
        // 200 frames are about 3.3 seconds, more than the two needed for the reward. No close is
        // requested here, so the viewer with its default habit must close by itself.
        Pump(200);
        EXPECT_EQ(r.Events(), c.afterShow);
        for (auto id : r.threads)
            EXPECT_NE(id, std::this_thread::get_id()) << "events come on the SDK's thread";
        EXPECT_FALSE(ad->IsLoaded()) << "an advertisement shows once";
    }
}

TEST_F(AdsStandInTest, EveryRequestIsRecordedAndOnlyChildDirectedOnesAreServed) {
    StandInAds& ads = Make(AdFill::Fill, std::make_unique<HeadlessAdViewer>());
    // Overwrites the tagged configuration that Make has just set.
    ads.SetRequestConfiguration({});  // not yet tagged
    LogCapture log;
    auto early = ads.CreateRewardedAd("unit-r");
    rec.Attach(*early);
    early->Load(Rdp());
    // No frames are pumped: a refusal does not wait for the load latency, only for the SDK's
    // thread to deliver it.
    sdk->WaitIdle();
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"load failed: not tagged child-directed"});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    ads.SetRequestConfiguration(ChildDirected());
    auto later = ads.CreateInterstitialAd("unit-i");
    later->Load(Rdp());
    later->Load(Rdp());  // loads once
    auto requests = ads.Requests();
    // Three Load calls leave two records: the refused one and the first of the interstitial. The
    // second call on the same advertisement adds none.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].refused);
    // The record keeps the tag as it was at the request, though the configuration has been tagged
    // since.
    EXPECT_EQ(requests[0].childDirected, ChildDirectedTreatment::Unspecified);
    EXPECT_FALSE(requests[1].refused);
    EXPECT_EQ(requests[1].kind, AdKind::Interstitial);
    EXPECT_EQ(requests[1].adUnitId, "unit-i");
    EXPECT_EQ(requests[1].childDirected, ChildDirectedTreatment::True);
    EXPECT_EQ(requests[1].maxAdContentRating, "G");
    EXPECT_EQ(requests[1].extras, (std::map<std::string, std::string>{{"rdp", "1"}}));
}

TEST_F(AdsStandInTest, TheRewardComesOnlyAfterWatchingToTheEnd) {
    auto* viewer = new HeadlessAdViewer(AdViewerHabit::Never);
    StandInAds& ads = Make(AdFill::Fill, std::unique_ptr<AdPresenter>(viewer));
    auto first = ads.CreateRewardedAd("unit-r");
    rec.Attach(*first);
    first->Load(Rdp());
    Pump(31);
    first->Show();
    EXPECT_TRUE(ads.Showing());
    Pump(60);  // one of two seconds watched
    viewer->RequestClose();
    Pump(1);
    // Closed at one second of two, so there is a close but no reward.
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "closed"}));

    Recorder second;
    auto again = ads.CreateRewardedAd("unit-r");
    second.Attach(*again);
    again->Load(Rdp());
    Pump(31);
    again->Show();
    // 125 frames are about 2.08 seconds, just past the end. The reward comes at that moment, while
    // the advertisement is still open, so no close is recorded yet.
    Pump(125);
    EXPECT_EQ(second.Events(), (std::vector<std::string>{"loaded", "reward"}));
    // A second advertisement cannot come up over the first.
    Recorder third;
    // Loading is allowed while another advertisement shows; only Show is turned down.
    auto over = ads.CreateInterstitialAd("unit-i");
    third.Attach(*over);
    over->Load(Rdp());
    Pump(31);
    over->Show();
    Pump(1);
    EXPECT_EQ(third.Events(),
              (std::vector<std::string>{"loaded", "show failed: another advertisement is on screen"}));
    viewer->RequestClose();
    Pump(1);
    // The refused Show left the second advertisement untouched: it still gets its own close, after
    // the reward.
    EXPECT_EQ(second.Events(), (std::vector<std::string>{"loaded", "reward", "closed"}));
    EXPECT_FALSE(ads.Showing());
}

TEST_F(AdsStandInTest, TheCardCountsDownAndItsCloseButtonIsAlwaysThereAndOnTop) {
    Screen::SetSize(1280, 720);
    for (AdKind kind : {AdKind::Rewarded, AdKind::Interstitial}) {
        // Frames watched before closing: at once, half a second, and about 3.3 seconds, which is
        // past the end of both kinds.
        for (int closeAfter : {0, 30, 200}) {
            auto* card = new AdCard();
            StandInAds& ads = Make(AdFill::Fill, std::unique_ptr<AdPresenter>(card));
            Recorder r;
            auto ad = kind == AdKind::Rewarded ? ads.CreateRewardedAd("u") : ads.CreateInterstitialAd("u");
            r.Attach(*ad);
            ad->Load(Rdp());
            Pump(31);
            ad->Show();
            te.Frames(1);  // the card's objects come alive
            ASSERT_NE(card->CloseButton(), nullptr);
            Text* count = card->Countdown();
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->text, kind == AdKind::Rewarded ? "2" : "1");
            Pump(closeAfter);
            // Fetched again after the wait, so the check holds for this moment and not only for
            // the opening.
            CardButton* close = card->CloseButton();
            ASSERT_NE(close, nullptr) << "the close button is there at every moment";
            ASSERT_TRUE(close->gameObject()->activeInHierarchy());
            UiRect rect = close->gameObject()->GetComponent<RectTransform>()->GetRect();
            EXPECT_GE(rect.Size().x, 150.0f);
            EXPECT_GE(rect.Size().y, 150.0f);
            // Nothing covers it: a touch at its middle reaches it.
            auto* canvas = te->GetSystem<CanvasSystem>();
            EXPECT_EQ(canvas->Raycast(rect.Center()), close->gameObject());
            // The rectangle is in reference units with y upward, while HandlePointer takes window
            // pixels with y downward. So the middle is scaled and its y subtracted from the screen
            // height.
            float scale = Screen::height / RectTransform::kReferenceHeight;
            Vec2 pixels(rect.Center().x * scale, Screen::height - rect.Center().y * scale);
            // Down and Up at the same spot with the same pointer make one tap.
            canvas->HandlePointer(0, PointerEvent::Type::Down, pixels);
            canvas->HandlePointer(0, PointerEvent::Type::Up, pixels);
            Pump(1);
            EXPECT_FALSE(card->IsOpen());
            // Rewarded takes 2 s = 120 frames, interstitial 1 s = 60. Of 0, 30 and 200 only 200
            // counts as watched, and only a rewarded advertisement then adds a reward before the
            // close.
            bool watched = closeAfter >= 120 || (kind == AdKind::Interstitial && closeAfter >= 60);
            std::vector<std::string> expect{"loaded"};
            if (watched && kind == AdKind::Rewarded) expect.push_back("reward");
            expect.push_back("closed");
            EXPECT_EQ(r.Events(), expect) << static_cast<int>(kind) << " " << closeAfter;
            // One more engine frame passes before the scene is searched, so that the card's
            // objects can be removed.
            te.Frames(1);
            EXPECT_EQ(te->PersistentScene()->Find("AdCard"), nullptr) << "the card is gone";
        }
    }
}

TEST_F(AdsStandInTest, InitialisationReportsTheAdaptersOnTheSdkThread) {
    for (AdFill fill : {AdFill::Fill, AdFill::NoFill}) {
        StandInAds& ads = Make(fill, std::make_unique<HeadlessAdViewer>());
        std::thread::id on;
        AdapterStatusMap seen;
        // Runs on the SDK's thread and writes to locals of this round, so they must stay alive
        // until it has run. The wait at the end of Pump makes it finish before they are read.
        ads.Initialize([&](const AdapterStatusMap& m) {
            seen = m;
            on = std::this_thread::get_id();
        });
        Pump(31);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen.begin()->second.state,
                  fill == AdFill::Fill ? AdapterState::Ready : AdapterState::NotReady);
        EXPECT_NE(on, std::this_thread::get_id());
    }
}

// A headless run replays the same however slow the SDK's thread is: the
// engine waits for it at the end of each frame, so an event raised in a
// frame is there when that frame's Tick returns, never a frame later.
TEST(AdsStandInHeadless, EventsComeInTheFrameTheyFellDueHoweverSlowTheThread) {
    auto loadedAfterFrame = [](int slowMs) {
        TestEngine te;
        StandInAds* ads = ServicesSystem::Current()->AdsStandIn();
        EXPECT_NE(ads, nullptr);
        if (!ads) return -1;
        ads->SetRequestConfiguration(ChildDirected());
        ads->SetFill(AdFill::Fill);
        auto ad = ads->CreateInterstitialAd("unit-i");
        std::atomic<bool> loaded{false};
        ad->OnAdLoaded = [&loaded, slowMs] {
            // The sleep comes before the flag is set: if the engine did not wait for the callback,
            // frames would go by meanwhile and a later number would be returned.
            std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
            loaded = true;
        };
        ad->Load(Rdp());
        for (int frame = 1; frame <= 240; ++frame) {
            te.Frames(1);
            if (loaded) return frame;
        }
        return 0;
    };
    const int quick = loadedAfterFrame(0);
    // Rules out 0 and -1, so that two runs without any event cannot pass as equal.
    EXPECT_GT(quick, 0);
    EXPECT_EQ(loadedAfterFrame(150), quick);
}
