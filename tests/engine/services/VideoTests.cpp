// The promotion's video through libtheora: frames to a texture at their
// time, the end and error events, the screen kept awake while it plays.
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureStore.h"
#include "engine/services/AssetBundle.h"
#include "engine/services/TheoraDecoder.h"
#include "engine/services/VideoPlayer.h"
#include "support/TestEngine.h"

namespace {
// Plays the promotion's video from its bundle, first through TheoraDecoder alone and then through
// VideoPlayer. The decoder tests pull frames with Next until it returns something other than a
// frame. The player tests advance engine frames instead and check the frame number, the events,
// the target texture and the screen's sleep timeout. The fixture loads the video for each test and
// resets the sleep timeout before and after, because that setting is shared by the whole program.
std::shared_ptr<const std::vector<std::uint8_t>> PromoBytes() {
    std::string error;
    auto bundle =
        AssetBundle::LoadFromFile(Assets::DefaultContentDir() + "/StreamingAssets/ph_crosspromo", error);
    if (!bundle) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(*bundle->Bytes("promo.ogv"));
}

// The clip shares the bytes rather than copying them.
std::shared_ptr<VideoClip> Clip(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    auto clip = std::make_shared<VideoClip>();
    clip->name = "test";
    clip->data = std::move(bytes);
    return clip;
}

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = PromoBytes();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bytes
        // without checking it.
        ASSERT_TRUE(bytes);
        Screen::SetSleepTimeout(Screen::kSystemSetting);
    }
    void TearDown() override { Screen::SetSleepTimeout(Screen::kSystemSetting); }
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};
}  // namespace

TEST_F(VideoTest, TheDecoderGivesEveryFrameOfThePromotion) {
    TheoraDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(bytes, error)) << error;
    EXPECT_EQ(decoder.Width(), 512);
    EXPECT_EQ(decoder.Height(), 288);
    EXPECT_DOUBLE_EQ(decoder.FramesPerSecond(), 15.0);
    ImageData frame;
    int frames = 0;
    TheoraDecoder::Result r;
    // The last result is kept, so that a normal end can be told from an error after the loop.
    while ((r = decoder.Next(frame, error)) == TheoraDecoder::Result::Frame) {
        if (frames == 0) {
            // Sky at the top, grass at the bottom: the colours came through.
            Vec4 sky = frame.Pixel(20, 5), grass = frame.Pixel(20, 270);
            // z is blue and x is red, so swapped colour channels would fail here.
            EXPECT_GT(sky.z, sky.x + 0.2f);
            EXPECT_GT(grass.y, grass.x + 0.15f);
            EXPECT_GT(grass.y, grass.z + 0.15f);
        }
        ++frames;
    }
    EXPECT_EQ(r, TheoraDecoder::Result::End);
    // 60 frames at 15 per second make the 4 seconds the player test counts on.
    EXPECT_EQ(frames, 60);
}

TEST_F(VideoTest, BrokenVideosAreRefusedOrEndEarlyWithoutACrash) {
    std::string error;
    TheoraDecoder d;
    EXPECT_FALSE(d.Open(nullptr, error));
    EXPECT_FALSE(d.Open(std::make_shared<const std::vector<std::uint8_t>>(), error));
    // Long enough to be searched, but with no stream in it.
    EXPECT_FALSE(d.Open(std::make_shared<const std::vector<std::uint8_t>>(5000, 0x41), error));
    EXPECT_NE(error.find("no Theora stream"), std::string::npos) << error;
    // Cut inside the headers, then inside the frames.
    for (std::size_t keep : {std::size_t(200), bytes->size() / 3, bytes->size() - 100}) {
        auto cut = std::make_shared<const std::vector<std::uint8_t>>(
            bytes->begin(), bytes->begin() + static_cast<long>(keep));
        TheoraDecoder c;
        // Refusing a cut file is a valid outcome. If it opens, decoding must stop by itself and
        // give no more frames than the whole video has.
        if (!c.Open(cut, error)) continue;
        ImageData frame;
        int frames = 0;
        while (c.Next(frame, error) == TheoraDecoder::Result::Frame) ++frames;
        EXPECT_LE(frames, 60) << keep;
    }
}

TEST_F(VideoTest, APlayerShowsFramesOnTimeEndsOnceAndKeepsTheScreenAwake) {
    TestEngine te;
    GameObject* go = te->CreateObject("Video");
    auto* player = go->AddComponent<VideoPlayer>();
    player->targetTexture = "video:test-a";
    player->clip = Clip(bytes);
    int ends = 0, errors = 0;
    player->loopPointReached.AddListener([&](VideoPlayer&) { ++ends; });
    player->errorReceived.AddListener([&](VideoPlayer&, const std::string&) { ++errors; });
    player->Play();
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
    // No engine frame has run yet, so Play itself must have put the first picture in the texture.
    const ImageData* first = TextureStore::Get("video:test-a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 512);
    std::uint64_t revision = TextureStore::Revision("video:test-a");
    te.Frames(60);  // one second: 15 more frames at 15 per second
    // The frame shown by Play plus the 15 of this second.
    EXPECT_EQ(player->frame(), 16);
    EXPECT_GT(TextureStore::Revision("video:test-a"), revision);
    te.Frames(170);  // 3.83 s in all: not yet at the end of 4 s
    EXPECT_EQ(ends, 0);
    // 242 engine frames in all are 4.03 s, just past the end.
    te.Frames(12);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 60);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
    // Another second after the end, in which the event must not come again.
    te.Frames(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(errors, 0);
}

TEST_F(VideoTest, APlayerWithoutAUsableClipRaisesAnError) {
    TestEngine te;
    auto* player = te->CreateObject("Video")->AddComponent<VideoPlayer>();
    std::vector<std::string> errors;
    player->errorReceived.AddListener([&](VideoPlayer&, const std::string& e) { errors.push_back(e); });
    LogCapture log;
    // No clip is set yet. The second Play has a clip whose 100 bytes are no video, and each
    // attempt raises one error.
    player->Play();
    player->clip = Clip(std::make_shared<const std::vector<std::uint8_t>>(100, 7));
    player->Play();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "no video clip is set");
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
}

TEST_F(VideoTest, APlayerHoldsStillWhileItsCameraIsOffAndStopsWhenDisabled) {
    TestEngine te;
    GameObject* camObject = te->CreateObject("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    auto* player = te->CreateObject("Video")->AddComponent<VideoPlayer>();
    player->targetTexture = "video:test-b";
    player->targetCamera = cam;
    player->clip = Clip(bytes);
    player->Play();
    camObject->SetActive(false);
    te.Frames(30);
    // Still the frame that Play showed: half a second with the camera off moves nothing.
    EXPECT_EQ(player->frame(), 1);
    camObject->SetActive(true);
    te.Frames(30);
    // Half a second at 15 per second is 7.5 frames, so 7 whole ones follow the first. The time
    // with the camera off is not made up, or the number would be near 16.
    EXPECT_EQ(player->frame(), 8);
    // Disabling the object must stop playback and also give the sleep timeout back to the system.
    player->gameObject()->SetActive(false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kSystemSetting);
}
