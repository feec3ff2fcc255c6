// The advertisement flow through the real program: with --ads nofill the
// promotion plays to its end card, its close button grants the continue, and
// the bundle is read once for two promotions.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

namespace {
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The end card's close button on the default 1280 x 720 screen: top right,
// 130 units in from each edge of a 1080-high canvas.
const char* kTapClose = "pointer down 1193 87\n";
const char* kLiftClose = "pointer up 1193 87\n";
}  // namespace

TEST(ServicesProgram, WithoutFillThePromotionPlaysAndItsCloseButtonGrantsTheContinue) {
    std::string dir = MakeTempDir("hh-program");
    {
        std::ofstream script(dir + "/taps.txt");
        // The first end card is up from about frame 305, the second from about 670.
        script << "400 " << kTapClose << "401 " << kLiftClose << "760 " << kTapClose << "761 " << kLiftClose;
    }
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
        " --headless --scene ServicesCheck --ads nofill --frames 800 --data-dir " +
        dir + " --input " + dir + "/taps.txt --summary " + dir + "/summary.json > " + dir + "/log.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string log = ReadTextFile(dir + "/log.txt").value_or("");
    EXPECT_EQ(Count(log, "Services check: asking for RewardAfterFail"), 2) << log;
    EXPECT_EQ(Count(log, "Services check: the reward was granted"), 2) << log;
    EXPECT_EQ(Count(log, "Services check: nothing to show"), 0) << log;
    // The bundle's link is logged when the bundle is read: once for both.
    EXPECT_EQ(Count(log, "https://play.google.com/store/apps/details?id=com.quendrel.puddlehop"), 1) << log;
    Json s = Json::parse(ReadTextFile(dir + "/summary.json").value_or("{}"));
    EXPECT_EQ(s["errors"], 0) << log;
    EXPECT_EQ(s["active_scene"], "Level1");
    std::filesystem::remove_all(dir);
}

TEST(ServicesPicture, TheEndCardIsDrawn) {
    std::string dir = MakeTempDir("hh-program");
    std::string png = dir + "/end.png";
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " HATHEIST_BIN
        " --scene ServicesCheck --ads nofill --frames 120 --fixed-dt 0.05 --width 640 --height 360 "
        "--data-dir " +
        dir + " --screenshot " + png + " > " + dir + "/log.txt 2>&1";
    if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(png)) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no offscreen GL here";
    }
    int w = 0, h = 0, comp = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &comp, 3);
    ASSERT_NE(data, nullptr);
    auto at = [&](int x, int y) { return data + (static_cast<std::size_t>(y) * w + x) * 3; };
    ASSERT_EQ(w, 640);  // half the default screen: coordinates below are halved
    // The close button, top right: mostly its white face, with the dark cross and rim.
    int white = 0, dark = 0, n = 0;
    for (int y = 43 - 20; y <= 43 + 20; ++y)
        for (int x = 596 - 20; x <= 596 + 20; ++x, ++n) {
            const unsigned char* p = at(x, y);
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
            dark += p[0] < 60 && p[1] < 60 && p[2] < 90;
        }
    EXPECT_GT(white, n / 3);
    EXPECT_GT(dark, n / 20);
    EXPECT_LT(dark, n / 2);
    const unsigned char* sky = at(320, 10);
    EXPECT_GT(sky[2], sky[0] + 60);
    // The green store button below the name, right of the middle.
    const unsigned char* store = at(320 + 66 - 15, 180 + 36);
    EXPECT_GT(store[1], store[0] + 60);
    stbi_image_free(data);
    std::filesystem::remove_all(dir);
}
