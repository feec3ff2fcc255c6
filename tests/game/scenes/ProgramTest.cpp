// The hatheist program as a developer or CI runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

namespace {
// `status` is the raw value from std::system, so the tests only compare it with 0. `log` holds the
// program's stdout and stderr together.
struct RunResult {
    int status;
    std::string log;
};

// `env` takes NAME=value pairs, which land before the binary and so reach only this run. The shell
// splits the whole command, so paths in `args` and `dir` must have no spaces. Each call overwrites
// log.txt in `dir`.
RunResult Hatheist(const std::string& args, const std::string& dir, const std::string& env = "") {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + env + " " +
                      HATHEIST_BIN " " + args + " > " + dir + "/log.txt 2>&1";
    int status = std::system(cmd.c_str());
    return {status, ReadTextFile(dir + "/log.txt").value_or("")};
}
}  // namespace

TEST(Program, FreshStartOpensTheMenu) {
    std::string dir = MakeTempDir("hh-program");
    RunResult r = Hatheist("--headless --frames 300 --data-dir " + dir + " --summary " + dir + "/summary.json", dir);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("start"), std::string::npos);
    EXPECT_NE(r.log.find("Loading Menu"), std::string::npos);
    // A run that left no summary parses as an empty object, whose missing fields equal none of the
    // expected values, so the checks below fail.
    Json s = Json::parse(ReadTextFile(dir + "/summary.json").value_or("{}"));
    EXPECT_EQ(s["frames"], 300);
    EXPECT_EQ(s["active_scene"], "Menu");
    EXPECT_EQ(s["loaded_scenes"], Json::array({"Menu"}));
    EXPECT_EQ(s["errors"], 0);
    // Headless time goes by frames, not by the clock: 300 frames of 1/60 s make 5.0 s. The
    // tolerance takes up rounding in the sum.
    EXPECT_NEAR(s["game_time"].get<double>(), 5.0, 1e-3);
    std::filesystem::remove_all(dir);
}

TEST(Program, NoArgumentsAndNoDisplayRunHeadlessFor300Frames) {
    std::string dir = MakeTempDir("hh-program");
    // The data folder comes from the environment here, as on a player's machine.
    RunResult r = Hatheist("", dir, "HATHEIST_DATA_DIR=" + dir);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_NE(r.log.find("Loading Menu"), std::string::npos);
    // No summary is asked for here, so the log's error tag stands in for the error count.
    EXPECT_EQ(r.log.find("[error]"), std::string::npos) << r.log;
    std::filesystem::remove_all(dir);
}

TEST(Program, EveryGameSceneLoadsCleanly) {
    for (std::string scene : {"Preloader", "Menu", "Intro", "Level1", "Level2", "Level3", "Level4", "Level5",
                              "Level6", "Level7", "Level8", "Level9", "Level10", "LevelFinish", "LevelFail",
                              "Sandbox"}) {
        // A folder for each scene keeps what one run stores from reaching the next.
        std::string dir = MakeTempDir("hh-program");
        RunResult r = Hatheist("--headless --frames 3 --scene " + scene + " --data-dir " + dir + " --summary " + dir +
                             "/summary.json",
                         dir);
        ASSERT_EQ(r.status, 0) << scene << "\n" << r.log;
        Json s = Json::parse(ReadTextFile(dir + "/summary.json").value_or("{}"));
        EXPECT_EQ(s["errors"], 0) << scene << "\n" << r.log;
        std::filesystem::remove_all(dir);
    }
}

TEST(Program, BadInputScriptIsRefusedWithTheLine) {
    std::string dir = MakeTempDir("hh-program");
    std::string script = dir + "/bad.txt";
    std::system(("printf '1 axis Horizontal 1\\n2 jump\\n' > " + script).c_str());
    RunResult r = Hatheist("--headless --frames 3 --scene Sandbox --input " + script + " --data-dir " + dir, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.log.find("line 2"), std::string::npos) << r.log;
    std::filesystem::remove_all(dir);
}

TEST(Program, MissingStartSceneFailsWithAnError) {
    std::string dir = MakeTempDir("hh-program");
    RunResult r = Hatheist("--headless --frames 3 --scene NoSuchScene --data-dir " + dir + " --summary " + dir +
                               "/summary.json",
                           dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.log.find("NoSuchScene"), std::string::npos) << r.log;
    Json s = Json::parse(ReadTextFile(dir + "/summary.json").value_or("{}"));
    // The fallback of 0 makes a missing summary fail here, so a failed start must still write one
    // that counts its error.
    EXPECT_GE(s.value("errors", 0), 1);
    std::filesystem::remove_all(dir);
}
