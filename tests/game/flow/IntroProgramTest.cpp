// The opening cut-scene run by the program as CI runs it: started directly,
// headless, it ends in level 1, with the story's signals logged in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

TEST(IntroProgram, AHeadlessRunEndsInLevelOneWithTheSignalsInTimelineOrder) {
    std::string dir = MakeTempDir("hh-intro");
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
        " --headless --scene Intro --frames 1300 --data-dir " +
        dir + " --summary " + dir + "/s.json > " + dir + "/log.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string log = ReadTextFile(dir + "/log.txt").value_or("");
    Json s = Json::parse(ReadTextFile(dir + "/s.json").value_or("{}"));
    EXPECT_EQ(s["active_scene"], "Level1") << log;
    EXPECT_EQ(s["errors"], 0) << log;
    EXPECT_EQ(s["warnings"], 0) << log;
    // One line a signal, in the order the timeline gives them.
    const std::vector<std::string> lines = {"signal FadeIn at 8.00 s",
                                            "signal MoveUpperRacoon(Raccoon) at 8.80 s",
                                            "signal FadeOut at 9.00 s",
                                            "signal PickHat at 11.40 s",
                                            "signal DeactivateObject(Raccoon) at 16.00 s",
                                            "signal FadeInToLevel at 18.30 s"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order\n" << log;
        at = found + line.size();
    }
    EXPECT_EQ(log.find("signal ", at), std::string::npos) << "no signal twice\n" << log;
    std::filesystem::remove_all(dir);
}
