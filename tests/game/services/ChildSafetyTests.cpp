// What makes the services safe for children, each shown by a test: every ad
// request is child-directed; nothing names the device or its user; no
// full-screen advertisement before a level has started; every advertisement
// can be closed at any moment; links open only as https to allowed hosts.
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ServicesScene.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdCard.h"
#include "engine/services/AssetBundle.h"
#include "engine/services/CardButton.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "engine/services/StoreReview.h"
#include "engine/services/UrlOpener.h"
#include "game/services/AdsManager.h"
#include "game/services/CrossPromoteBundleVideo.h"
#include "game/services/ReviewManagerDialog.h"

using services_test::Object;
using services_test::World;

namespace {
std::string ReadFile(const std::string& path) { return ReadTextFile(path).value_or(""); }

// Whatever could name this device or its user.
std::set<std::string> DeviceIdentifiers() {
    // A set, because the same name can arrive twice, for example from the password entry and from
    // USER.
    std::set<std::string> ids;
    // The buffer is zeroed and one byte is held back, because gethostname need not terminate a
    // name it had to cut short.
    char host[256] = {0};
    // Names under three characters are left out: the test searches for them as substrings, and one
    // or two letters would turn up by chance in ordinary log text.
    if (gethostname(host, sizeof host - 1) == 0 && std::strlen(host) >= 3) ids.insert(host);
    if (passwd* pw = getpwuid(getuid()); pw && std::strlen(pw->pw_name) >= 3) ids.insert(pw->pw_name);
    if (const char* u = std::getenv("USER"); u && std::strlen(u) >= 3) ids.insert(u);
    for (const char* f : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        // A file that cannot be read gives an empty string and is dropped by the length check. The
        // trailing newline has to go, or the identifier would not match in the middle of a line.
        std::string id = ReadFile(f);
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        if (id.size() >= 8) ids.insert(id);
    }
    // With an error code the iterator does not throw when the folder is absent; it equals the end
    // iterator and the loop is skipped.
    std::error_code ec;
    for (auto& dev : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        std::string mac = ReadFile(dev.path().string() + "/address");
        while (!mac.empty() && mac.back() == '\n') mac.pop_back();
        // The loopback interface reports an all-zero address, which identifies no device.
        if (!mac.empty() && mac != "00:00:00:00:00:00") ids.insert(mac);
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            // getifaddrs may list an interface without an address, so the null check must come
            // before the family is read. Loopback addresses are the same on all machines and say
            // nothing about this one.
            if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
            int family = a->ifa_addr->sa_family;
            if (family != AF_INET && family != AF_INET6) continue;
            char text[NI_MAXHOST];
            // getnameinfo wants the size of the actual address structure, which differs between
            // the two families.
            socklen_t len = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
            // NI_NUMERICHOST gives the address as digits without asking a name server.
            if (getnameinfo(a->ifa_addr, len, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
                ids.insert(text);
        }
        // Frees the whole list at once; the set holds its own copies of the texts.
        freeifaddrs(list);
    }
    return ids;
}

// Flattens a request into one line, with each extra as key=value, so an extra of rdp set to 1 ends
// the line as " rdp=1". It serves both as failure message and as text to search for identifiers.
std::string Describe(const AdRequestRecord& r) {
    std::string s = r.adUnitId + " " + r.maxAdContentRating;
    for (auto& [k, v] : r.extras) s += " " + k + "=" + v;
    return s;
}
}  // namespace

TEST(ChildSafety, EveryAdRequestIsChildDirected) {
    World w;
    AdsManager* ads = AdsManager::GetInstance();
    w.Seconds(0.4f);
    ads->WatchRewardedAd(AdsManager::kRewardedPlacement, nullptr, nullptr, nullptr);
    w.Seconds(5.5f);
    // Levels count from 0 here while names count from 1, so the last one created, 9, is the one
    // watched below as "Level10".
    for (int level = 0; level < 10; ++level) ads->CreateInterstitialAd(level);
    w.Seconds(0.4f);
    ads->WatchInterstitialAd("Level10", nullptr, nullptr, nullptr);
    w.Seconds(5.5f);
    auto requests = w.ads->Requests();
    // Checked before the loop, which would pass without testing anything on an empty list.
    ASSERT_EQ(requests.size(), 13u);  // three rewarded (one after each close), ten interstitials
    for (const AdRequestRecord& r : requests) {
        EXPECT_EQ(r.childDirected, ChildDirectedTreatment::True) << Describe(r);
        EXPECT_EQ(r.maxAdContentRating, "G") << Describe(r);
        // The whole map is compared, so an additional extra fails as surely as a missing one.
        EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"rdp", "1"}})) << Describe(r);
        EXPECT_FALSE(r.refused);
    }
}

TEST(ChildSafety, NoRequestLogOrAnalyticsLineNamesTheDeviceOrItsUser) {
    std::set<std::string> ids = DeviceIdentifiers();
    // Without an identifier to look for, the search at the end would pass whatever the texts held.
    ASSERT_FALSE(ids.empty());
    // Declared ahead of the World, so the lines logged while it starts and while it shuts down are
    // captured as well.
    LogCapture log;
    // These outlive the block below: everything to be searched is copied out while the World and
    // its data folder still exist.
    std::string analytics, cache;
    std::vector<AdRequestRecord> requests;
    std::vector<std::string> responses, opened;
    {
        World w(AdFill::Fill);
        // Remote configuration from a file, so its lines and cache are seen too.
        std::string source = w.te.dataDir() + "/remote.json";
        std::ofstream(source) << R"({"ConfigData": {"m_AdsData": [{"LevelName": "Level3", "ShowAd": 1}]}})";
        RemoteConfigOptions o;
        o.source = source;
        o.cachePath = w.te.dataDir() + "/remote_config.json";
        auto remote = std::make_unique<RemoteConfigStandIn>(o);
        remote->FetchAsync(nullptr);
        // Waits for the fetch to end, so the cache file is there to be read further down.
        remote->Join();
        AdsManager* ads = AdsManager::GetInstance();
        w.Seconds(0.4f);
        responses.push_back(ads->m_RewardedAdAfterFail->ResponseInfo());
        ads->WatchRewardedAd(AdsManager::kRewardedPlacement, nullptr, nullptr, nullptr);
        w.Seconds(5.5f);
        ads->CreateInterstitialAd(2);
        w.Seconds(0.4f);
        responses.push_back(ads->m_Interstitial->ResponseInfo());
        ads->WatchInterstitialAd("Level3", nullptr, nullptr, nullptr);
        w.Seconds(5.5f);
        // The promotion in place of a missing ad, and its store link.
        w.ads->SetFill(AdFill::NoFill);
        // Asks for a new rewarded ad now that nothing fills; the failed load is what makes the
        // next watch fall back to the promotion.
        ads->CreateRewardedAd();
        w.Seconds(0.4f);
        ads->WatchRewardedAd(AdsManager::kRewardedPlacement, nullptr, nullptr, nullptr);
        // By 4.2 seconds the promotion's video has ended and its end card, which holds the store
        // button, is up.
        w.Seconds(4.2f);
        w.Tap(CrossPromoteBundleVideo::GetInstance()->m_StoreButton->gameObject());
        opened = w.services->Urls().Opened();
        requests = w.ads->Requests();
        analytics = ReadFile(w.te.dataDir() + "/analytics.jsonl");
        cache = ReadFile(o.cachePath);
    }
    ASSERT_FALSE(analytics.empty());
    ASSERT_FALSE(cache.empty());
    // Exactly one opened link proves that the promotion ran and the tap landed, so the store link
    // is among the texts searched.
    ASSERT_EQ(opened.size(), 1u);
    std::vector<std::string> texts = log.Texts();
    texts.push_back(analytics);
    texts.push_back(cache);
    for (auto& r : requests) texts.push_back(Describe(r));
    texts.insert(texts.end(), responses.begin(), responses.end());
    texts.insert(texts.end(), opened.begin(), opened.end());
    // Compares each text with each identifier as a plain, case-sensitive substring.
    for (const std::string& t : texts)
        for (const std::string& id : ids)
            EXPECT_EQ(t.find(id), std::string::npos) << "'" << id << "' in: " << t;
}

TEST(ChildSafety, NoFullScreenAdvertisementBeforeALevelHasStarted) {
    // The real first scenes, as a player meets them: nothing shows, whatever asks.
    for (AdFill fill : {AdFill::Fill, AdFill::NoFill}) {
        // A latency of 0 lets the check end early, so slow services cannot be the reason that
        // nothing shows.
        AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 0);
        TestEngine te;
        StandInAds* sdk = ServicesSystem::Current()->AdsStandIn();
        sdk->SetFill(fill);
        ASSERT_TRUE(te->LoadSceneNow("Preloader"));
        for (int frame = 0; frame < 90; ++frame) {
            te.Frames(1);
            // Lets pending ad loads finish in each frame; with Fill, an ad that is ready must
            // still not be shown.
            sdk->WaitIdle();
            if (frame == 60 || frame == 10) {
                AdsManager* ads = AdsManager::GetInstance();
                ASSERT_NE(ads, nullptr);
                int refused = 0;
                ads->WatchRewardedAd(
                    AdsManager::kRewardedPlacement, nullptr, [&] { ++refused; }, nullptr);
                ads->CreateInterstitialAd(0);
                ads->WatchInterstitialAd(
                    "Level1", nullptr, [&] { ++refused; }, nullptr);
                // Both failure callbacks have already run when the calls return, one for the
                // rewarded ad and one for the interstitial.
                EXPECT_EQ(refused, 2) << SceneManager::GetActiveSceneName();
            }
            EXPECT_FALSE(sdk->Showing());
            auto* promo = CrossPromoteBundleVideo::GetInstance();
            // The promotion counts as a full-screen advertisement too; in scenes where it has no
            // instance there is nothing to check.
            EXPECT_TRUE(!promo || !promo->IsRunning());
        }
        // Shows that the 90 frames really carried the run on to the menu.
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "Menu");
        // The check must end before the engine of this round is destroyed at the closing brace.
        AnalyticsSdk::Instance().Join();
    }
    AnalyticsSdk::Instance().Configure(DependencyStatus::Available, 50);
    // In a level it may.
    World w(AdFill::Fill, "StreamingAssets", "Level1");
    w.Seconds(0.4f);
    AdsManager::GetInstance()->WatchRewardedAd(AdsManager::kRewardedPlacement, nullptr, nullptr, nullptr);
    EXPECT_TRUE(w.ads->Showing());
}

TEST(ChildSafety, EveryAdvertisementCanBeClosedAtAnyMoment) {
    // The desktop's card, through the game's own flow.
    for (bool rewarded : {true, false}) {
        // From the moment of opening to 6 seconds; at the last value the card must still be open,
        // so it does not close by itself before the tap.
        for (float after : {0.0f, 1.0f, 4.9f, 6.0f}) {
            World w;
            StandInAdsOptions o = w.ads->Options();
            auto* card = new AdCard();
            w.services->SetAds(std::make_unique<StandInAds>(o, std::unique_ptr<AdPresenter>(card)));
            // SetAds replaced the object w.ads pointed to, so the pointer is fetched again before
            // further use.
            w.ads = w.services->AdsStandIn();
            w.ads->SetRequestConfiguration({ChildDirectedTreatment::True, "G"});
            AdsManager* ads = AdsManager::GetInstance();
            ads->CreateRewardedAd();
            ads->CreateInterstitialAd(2);
            w.Seconds(0.4f);
            int closed = 0;
            if (rewarded)
                ads->WatchRewardedAd(AdsManager::kRewardedPlacement, nullptr, nullptr, [&] { ++closed; });
            else
                ads->WatchInterstitialAd("Level3", nullptr, nullptr, [&] { ++closed; });
            // One step before the wait gives the card a chance to open even when `after` is 0.
            w.Step(1);
            w.Seconds(after);
            ASSERT_TRUE(card->IsOpen()) << rewarded << " " << after;
            ASSERT_TRUE(w.Tap(card->CloseButton()->gameObject()))
                << "the close button is there at " << after << " s";
            // The ad's close reaches the game over the next steps, not within the tap as it does
            // for the promotion below.
            w.Step(2);
            EXPECT_EQ(closed, 1) << rewarded << " " << after;
            EXPECT_FALSE(card->IsOpen());
        }
    }
    // The promotion in place of an ad: its video and its end card both close.
    for (float after : {0.0f, 2.0f, 4.5f}) {
        World w(AdFill::NoFill);
        w.Seconds(0.4f);
        int ended = 0;
        // The failure callback is null, so the end must arrive through the first or the last one.
        // Both add to the same counter, and a total of 1 means that one of them fired and not
        // both.
        AdsManager::GetInstance()->WatchRewardedAd(
            AdsManager::kRewardedPlacement, [&] { ++ended; }, nullptr, [&] { ++ended; });
        w.Step(1);
        w.Seconds(after);
        auto* promo = CrossPromoteBundleVideo::GetInstance();
        // The button depends on the phase: at 0 and 2 seconds the video is playing and has the
        // skip button, at 4.5 the end card has the close button.
        CardButton* close =
            promo->m_VideoPanel->activeInHierarchy() ? promo->m_SkipButton.Get() : promo->m_CloseButton.Get();
        ASSERT_TRUE(w.Tap(close->gameObject())) << after;
        EXPECT_EQ(ended, 1) << after;
        EXPECT_FALSE(promo->IsRunning());
    }
}

TEST(ChildSafety, TheStoreLinkIsHttpsToAnAllowedHostWithTheReferrerAndNothingElseOpens) {
    World w;
    const UrlPolicy& policy = w.services->Urls().Policy();
    std::string error;
    auto bundle =
        AssetBundle::LoadFromFile(Assets::DefaultContentDir() + "/StreamingAssets/ph_crosspromo", error);
    ASSERT_TRUE(bundle) << error;
    // Takes the link from the shipped bundle itself, so a change of its content is tested against
    // the policy too.
    std::string link = (*bundle->LoadJson("ph_crosspromo", error))["components"][0]["m_Link"];
    std::string full = link + CrossPromoteBundleVideo::kReferrer;
    EXPECT_TRUE(policy.Allows(full));
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    EXPECT_EQ(full.rfind("https://", 0), 0u);
    // The equals signs and the ampersand inside the referrer are percent-encoded; unencoded,
    // utm_campaign would become a parameter of the store link instead of part of the referrer.
    EXPECT_NE(full.find("&referrer=utm_source%3DQuendrel%26utm_campaign%3DCrossPromoteVideo"),
              std::string::npos);
    // Covers a wrong scheme on an allowed host, a wrong host, schemes other than https, an allowed
    // host as the beginning of a longer one, and an allowed host placed before an @, where it is a
    // user name and the real host follows.
    for (std::string other :
         {"http://play.google.com/store/apps/details?id=x", "https://example.com/?id=x",
          "market://details?id=x", "javascript:alert(1)", "file:///etc/hosts",
          "https://play.google.com.example.com/", "https://play.google.com@example.com/"}) {
        // A fresh capture per link, so the count of one warning belongs to this link.
        LogCapture log;
        EXPECT_FALSE(w.services->Urls().Open(other)) << other;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << other;
    }
    EXPECT_TRUE(w.services->Urls().Opened().empty());
}
