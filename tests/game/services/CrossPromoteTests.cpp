// The cross-promotion: the bundle read once a run, the store link with its
// referrer, the screen kept awake, and every broken bundle giving " no asset".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServicesScene.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/services/AssetBundle.h"
#include "engine/services/CardButton.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "game/services/CrossPromoteBundleData.h"
#include "game/services/CrossPromoteBundleVideo.h"

using services_test::World;

namespace {
const std::string kShipped = Assets::DefaultContentDir() + "/StreamingAssets/ph_crosspromo";

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps the bytes unchanged, and the default-constructed iterator marks the end of
    // the file.
    return {std::istreambuf_iterator<char>(in), {}};
}

// A streaming-assets folder of a test's own holding `bytes` as the bundle.
struct Folder {
    // Declare a Folder before the World that uses it: locals are destroyed in reverse order, so
    // the files then stay in place until the World is gone.
    explicit Folder(const std::vector<std::uint8_t>& bytes) {
        path = MakeTempDir("hh-streaming");
        name = path;
        // The temporary stream is closed at the end of the statement, so the bundle is complete on
        // disk before a World opens it.
        std::ofstream(path + "/ph_crosspromo", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string name, path;
};

// The shipped bundle with its template replaced.
std::vector<std::uint8_t> WithTemplate(const std::string& templateJson) {
    // Unpacks the shipped bundle, swaps the one entry and encodes it all again. The result is a
    // well-formed container, so what a test then sees comes from the template and not from damaged
    // bytes.
    std::string error;
    auto shipped = AssetBundle::LoadFromFile(kShipped, error);
    std::map<std::string, std::vector<std::uint8_t>> assets;
    for (auto& n : shipped->AssetNames()) assets[n] = *shipped->Bytes(n);
    assets["ph_crosspromo"] = {templateJson.begin(), templateJson.end()};
    return AssetBundle::Encode("ph_crosspromo", assets);
}

// Counts rather than flags, so that an action called twice shows up as 2.
struct Outcome {
    int completed = 0, failed = 0;
};

// Follows the order the promotion needs: load, check that all parts are there, set the actions,
// then play. The actions hold a reference to `o`, which must live until the promotion ends. A
// failed ASSERT here leaves this helper but not the calling test.
void Start(CrossPromoteBundleVideo& promo, Outcome& o) {
    ASSERT_TRUE(promo.LoadAd());
    ASSERT_TRUE(promo.IsAllLoaded());
    promo.SetFinishAction([&o] { ++o.completed; }, [&o] { ++o.failed; });
    promo.InitVideo();
}
}  // namespace

TEST(CrossPromote, TwoPromotionsReadTheBundleOnceAndKeepTheScreenAwakeOnlyWhilePlaying) {
    World w(AdFill::NoFill);
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    ASSERT_NE(promo, nullptr);
    EXPECT_FALSE(promo->m_VideoPanel->activeSelf());
    EXPECT_FALSE(promo->m_ImagePanel->activeSelf());
    EXPECT_FALSE(promo->m_Camera->gameObject()->activeSelf());
    // The counter is shared by all tests in the process, so the difference is compared and not the
    // absolute number.
    int reads = AssetBundle::FilesRead();
    for (int round = 0; round < 2; ++round) {
        Outcome o;
        Start(*promo, o);
        EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
        EXPECT_TRUE(promo->m_Camera->gameObject()->activeSelf());
        EXPECT_TRUE(promo->m_VideoPanel->activeInHierarchy());
        EXPECT_EQ(promo->m_AppName->text, "Puddle Hop");
        EXPECT_EQ(promo->m_Background->sprite, "bundle/ph_crosspromo/background.png");
        w.Seconds(2.0f);
        EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep) << "mid-video";
        // 2.0 and 2.2 seconds make 4.2, by which time the video has given way to the end card.
        w.Seconds(2.2f);
        EXPECT_FALSE(promo->m_VideoPanel->activeSelf());
        EXPECT_TRUE(promo->m_ImagePanel->activeInHierarchy());
        // The tap ends the promotion at once: the results below are checked without another step.
        ASSERT_TRUE(w.Tap(promo->m_CloseButton->gameObject()));
        EXPECT_EQ(o.completed, 1);
        EXPECT_EQ(o.failed, 0);
        EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
        EXPECT_FALSE(promo->m_Camera->gameObject()->activeSelf());
        EXPECT_FALSE(promo->m_ImagePanel->activeSelf());
    }
    // LoadAd ran in both rounds, yet the file was read once; the second round used what the first
    // had loaded.
    EXPECT_EQ(AssetBundle::FilesRead(), reads + 1);
}

TEST(CrossPromote, TheStoreButtonOpensTheLinkWithTheReferrerAndGrantsTheReward) {
    World w(AdFill::NoFill);
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    Outcome o;
    Start(*promo, o);
    // The store button is on the end card, so the video has to run out first.
    w.Seconds(4.2f);
    ASSERT_TRUE(w.Tap(promo->m_StoreButton->gameObject()));
    // Going to the store counts as completing the promotion, just as closing the end card does.
    EXPECT_EQ(o.completed, 1);
    const auto& opened = w.services->Urls().Opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              "https://play.google.com/store/apps/details?id=com.quendrel.puddlehop"
              "&referrer=utm_source%3DQuendrel%26utm_campaign%3DCrossPromoteVideo");
}

TEST(CrossPromote, ALinkToAnotherHostIsRefused) {
    // All fields are filled in, so the promotion loads and plays normally and the foreign host
    // matters first when the button is tapped.
    Folder folder(WithTemplate(
        R"({"components": [{"type": "CrossPromoteBundleData", "m_Ad": "promo.ogv", "m_Background": "background.png",
            "m_Icon": "icon.png", "m_Link": "https://evil.example/app?id=1", "m_AppName": "Not ours"}]})"));
    World w(AdFill::NoFill, folder.name);
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    Outcome o;
    Start(*promo, o);
    w.Seconds(4.2f);
    // Captures from just before the tap, so the warning found is the one the tap caused.
    LogCapture log;
    ASSERT_TRUE(w.Tap(promo->m_StoreButton->gameObject()));
    EXPECT_TRUE(w.services->Urls().Opened().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Refused to open a link: the host evil.example is not on the allow-list"));
    EXPECT_EQ(o.completed, 1);  // the child still gets the continue
}

TEST(CrossPromote, ClosingTheVideoEarlyEndsItWithoutTheReward) {
    World w(AdFill::NoFill);
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    Outcome o;
    Start(*promo, o);
    // One second in, the video is still playing. Leaving it here calls the failed action, while
    // closing the end card after it calls the completed one.
    w.Seconds(1.0f);
    ASSERT_TRUE(w.Tap(promo->m_SkipButton->gameObject()));
    EXPECT_EQ(o.completed, 0);
    EXPECT_EQ(o.failed, 1);
    EXPECT_FALSE(promo->IsRunning());
    EXPECT_FALSE(promo->m_VideoPanel->activeSelf());
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
}

TEST(CrossPromote, AVideoThatCannotPlayEndsThePromotionWithTheFailedAction) {
    std::string error;
    auto shipped = AssetBundle::LoadFromFile(kShipped, error);
    std::map<std::string, std::vector<std::uint8_t>> assets;
    for (auto& n : shipped->AssetNames()) assets[n] = *shipped->Bytes(n);
    // The bytes are exchanged before encoding, so the bundle itself is intact. Start can still
    // pass its load checks, and the fault appears when the video should play.
    assets["promo.ogv"] = std::vector<std::uint8_t>(4000, 0x33);  // not a video
    Folder folder(AssetBundle::Encode("ph_crosspromo", assets));
    World w(AdFill::NoFill, folder.name);
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    Outcome o;
    Start(*promo, o);
    // No tap is made: the promotion has to end by itself within two steps.
    w.Step(2);
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.completed, 0);
    EXPECT_FALSE(promo->IsRunning());
    EXPECT_FALSE(promo->m_Camera->gameObject()->activeSelf());
}

TEST(CrossPromote, BrokenBundlesGiveNoAssetAndNeverACrash) {
    std::vector<std::uint8_t> good = ReadAll(kShipped);
    // Keeps the first half of the file.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> altered = good;
    // Flips a single bit a third of the way in; the length stays the same, so the size alone
    // cannot give it away.
    altered[good.size() / 3] ^= 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The first three damage the container itself. The other three are correctly encoded bundles
    // whose template gives no promotion data.
    const Case cases[] = {
        {"truncated", truncated},
        {"altered", altered},
        {"empty", {}},
        {"no template", WithTemplate("")},
        {"template without the data", WithTemplate(R"({"components": [{"type": "Image"}]})")},
        {"template naming no such component", WithTemplate(R"({"components": [{"type": "NoSuchType"}]})")},
    };
    for (const Case& c : cases) {
        Folder folder(c.bytes);
        World w(AdFill::NoFill, folder.name);
        CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
        LogCapture log;
        // Taken after the World is set up, so the difference counts just the two LoadAd calls
        // below.
        int reads = AssetBundle::FilesRead();
        EXPECT_FALSE(promo->LoadAd()) << c.name;
        EXPECT_FALSE(promo->LoadAd()) << c.name;
        EXPECT_EQ(AssetBundle::FilesRead(), reads + 1) << "a bad bundle is not read again: " << c.name;
        EXPECT_TRUE(log.Contains(" no asset")) << c.name;
        EXPECT_FALSE(promo->IsAllLoaded());
        // The ads manager offers nothing in its place.
        int failed = 0;
        // No ad fills and no promotion can be loaded, so the request fails, and its callback has
        // run by the time the call returns.
        AdsManager::GetInstance()->WatchRewardedAd(
            "RewardAfterFail", nullptr, [&] { ++failed; }, nullptr);
        EXPECT_EQ(failed, 1) << c.name;
    }
    // Here the folder exists but the file does not, unlike the empty file among the cases above.
    Folder missing({});
    std::filesystem::remove(missing.path + "/ph_crosspromo");
    World w(AdFill::NoFill, missing.name);
    LogCapture log;
    EXPECT_FALSE(CrossPromoteBundleVideo::GetInstance()->LoadAd());
    EXPECT_TRUE(log.Contains(" no asset"));
}

TEST(CrossPromote, ABundleWithAPartMissingIsNotStarted) {
    // The icon, the link and the name are left out. The template is still readable, so LoadAd
    // succeeds, and IsAllLoaded is what reports the gap.
    Folder folder(WithTemplate(
        R"({"components": [{"type": "CrossPromoteBundleData", "m_Ad": "promo.ogv", "m_Background": "background.png"}]})"));
    World w(AdFill::NoFill, folder.name);
    CrossPromoteBundleVideo* promo = CrossPromoteBundleVideo::GetInstance();
    EXPECT_TRUE(promo->LoadAd());
    EXPECT_FALSE(promo->IsAllLoaded());
    // The defaults from the settings stand where the template gives nothing.
    EXPECT_EQ(promo->m_Data->m_AppName, "Puddle Hop");
    int failed = 0;
    AdsManager::GetInstance()->WatchRewardedAd(
        "RewardAfterFail", nullptr, [&] { ++failed; }, nullptr);
    // The ads manager must not go by LoadAd alone: a promotion that is loaded but incomplete is
    // refused like a missing one.
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(promo->IsRunning());
}
