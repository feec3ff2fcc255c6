// Renders "Sandbox" through the real program under Xvfb and checks the
// picture is a real one: the player in the middle, the stick drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <stb/stb_image.h>

#include "support/TestEngine.h"

namespace {
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * w + x) * 3]; }
};

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

Picture Shoot(int width, int height, const std::string& dir) {
    std::string png = dir + "/shot.png";
    // Frame 120 is past the scene's opening fade (black for 1 s, then 0.7 s).
    std::string cmd = "xvfb-run -a -s '-screen 0 " + std::to_string(width) + "x" + std::to_string(height) +
                      "x24' env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
                      " --scene Sandbox --frames 120 --fixed-dt 0.0166667 --data-dir " + dir +
                      " --width " + std::to_string(width) + " --height " + std::to_string(height) +
                      " --screenshot " + png + " > " + dir + "/log.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Picture p;
    int comp = 0;
    unsigned char* data = stbi_load(png.c_str(), &p.w, &p.h, &comp, 3);
    if (!data) return p;
    p.rgb.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 3);
    stbi_image_free(data);
    return p;
}

// Share of pixels in the box (fractions of the picture) that match.
template <class F>
double Share(const Picture& p, double x0, double y0, double x1, double y1, F match) {
    int n = 0, hits = 0;
    for (int y = static_cast<int>(y0 * p.h); y < static_cast<int>(y1 * p.h); ++y)
        for (int x = static_cast<int>(x0 * p.w); x < static_cast<int>(x1 * p.w); ++x, ++n)
            hits += match(p.At(x, y)) ? 1 : 0;
    return n ? static_cast<double>(hits) / n : 0.0;
}
}  // namespace

TEST(SandboxPicture, ShowsThePlayerAndTheStick) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed; the picture test needs it";
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
        std::string dir = MakeTempDir("hh-picture");
        Picture p = Shoot(w, h, dir);
        ASSERT_EQ(p.w, w) << "no picture; see " << dir << "/log.txt";
        ASSERT_EQ(p.h, h);
        // Not blank: many different colours.
        std::set<int> colours;
        for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3 * 97)
            colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
        EXPECT_GT(colours.size(), 50u);
        // The hero's blue shirt near the centre (about 2 % of the box at
        // 16:9, less on wider screens where the hero is smaller in it).
        auto blue = [](const unsigned char* c) { return c[2] > 150 && c[2] > c[0] + 80 && c[2] > c[1] + 20; };
        EXPECT_GT(Share(p, 0.4, 0.35, 0.6, 0.75, blue), 0.012) << w << "x" << h;
        // The stick: a light round patch in the lower left, where the ground alone is plain green.
        auto light = [](const unsigned char* c) { return c[0] > 190 && c[1] > 190 && c[2] > 190; };
        EXPECT_GT(Share(p, 0.0, 0.55, 0.3, 1.0, light), 0.02) << w << "x" << h;
        std::filesystem::remove_all(dir);
    }
}
