// A level from start to end through the real program, driven only by the
// input scripts of tests/fixtures/input (the stick and taps on the screen)
// and read from its --summary: a death on the Sandbox's spikes, its finish
// gate, a pause and a resume, and a continue after the advertisement (or
// the promotion in its place) in the small level of tests/fixtures/flow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
// What one run of the program leaves behind. status is the raw value of std::system, and -1 until
// the program has run. The tests check it before the rest, since summary is only an empty object
// when no file was written.
struct ProgramRun {
    int status = -1;
    std::string log;
    Json summary;
    std::vector<std::string> events;  // the analytics log's events, in order
};

// Runs the program to its end through the shell and gathers its files from dir. args and dir go
// into the command unquoted, so neither may hold a path with spaces. Saved data lives in dir/data
// and outlasts the call: a caller that runs twice in one dir clears it in between.
ProgramRun Hatheist(const std::string& args, const std::string& dir) {
    // Unsetting the display variables and choosing the dummy audio driver keeps the run
    // independent of the machine's screen and sound. The redirection puts both output streams in
    // log.txt, which the tests print on a failure.
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
        " --headless --data-dir " +
        dir + "/data --summary " + dir + "/summary.json " + args + " > " + dir + "/log.txt 2>&1";
    ProgramRun r;
    r.status = std::system(cmd.c_str());
    r.log = ReadTextFile(dir + "/log.txt").value_or("");
    // A missing file reads as "{}", so a run that died early shows up as a bad status with its
    // log, not as a parse exception.
    r.summary = Json::parse(ReadTextFile(dir + "/summary.json").value_or("{}"));
    std::ifstream in(dir + "/data/analytics.jsonl");
    // One JSON object a line; lines of another type than "event" are dropped. Without the file the
    // loop ends at once and events stays empty.
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line);
        if (j["type"] == "event") r.events.push_back(j["name"]);
    }
    return r;
}

std::string Script(const std::string& name) { return std::string(HATHEIST_TEST_FIXTURES) + "/input/" + name; }

// The game's content with the scenes of tests/fixtures/flow added (its
// "Level3" in place of the game's), as a folder of links.
std::string FlowContent(const std::string& dir) {
    const fs::path content = fs::path(dir) / "content";
    fs::create_directories(content / "scenes");
    // The scenes folder is a real one, because single files in it get replaced below; were it a
    // link, the removal there would hit the game's own scenes. Link targets are absolute since a
    // relative one would be resolved from the link's folder.
    for (const auto& e : fs::directory_iterator(HATHEIST_CONTENT_DIR))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(fs::absolute(e.path()), content / e.path().filename());
    // The order matters: the fixtures come second, so that their scenes win over the game's of the
    // same name.
    for (const fs::path& from :
         {fs::path(HATHEIST_CONTENT_DIR) / "scenes", fs::path(HATHEIST_TEST_FIXTURES) / "flow" / "scenes"})
        for (const auto& e : fs::directory_iterator(from)) {
            fs::path to = content / "scenes" / e.path().filename();
            // create_symlink fails on an existing name. This removes only the link, not the scene
            // it points to, and does nothing when there is none.
            fs::remove(to);
            fs::create_symlink(fs::absolute(e.path()), to);
        }
    return content.string();
}

// The events from the first occurrence of first to the end; empty if it never came, so the
// comparison fails plainly.
std::vector<std::string> From(const std::vector<std::string>& events, const std::string& first) {
    auto at = std::find(events.begin(), events.end(), first);
    return std::vector<std::string>(at, events.end());
}
}  // namespace

TEST(FlowProgram, TheHeroRunsIntoTheSpikesUntilItHasNoHitPointsAndTheFailDialogComes) {
    std::string dir = MakeTempDir("hh-flow");
    ProgramRun r = Hatheist("--scene Sandbox --frames 900 --input " + Script("flow-spikes.txt"), dir);
    ASSERT_EQ(r.status, 0) << r.log;
    const Json& s = r.summary;
    EXPECT_EQ(s["errors"], 0) << r.log;
    EXPECT_EQ(s["active_scene"], "Sandbox");
    EXPECT_EQ(s["loaded_scenes"], Json::array({"Sandbox", "LevelFail"}));
    EXPECT_EQ(s["player"]["health"], 0);
    EXPECT_EQ(s["player"]["dead"], true);
    EXPECT_EQ(s["level_flow"]["open_dialogs"], Json::array({"fail"}));
    EXPECT_EQ(s["level_flow"]["game_camera"], false);
    EXPECT_EQ(s["level_flow"]["control_buttons"], false);
    // Unlike the pause, the fail dialog leaves time running.
    EXPECT_EQ(s["level_flow"]["time_scale"], 1.0);
    fs::remove_all(dir);
}

TEST(FlowProgram, TheHeroRunsThroughTheFinishGateAndLevelFinishIsAdded) {
    std::string dir = MakeTempDir("hh-flow");
    ProgramRun r = Hatheist("--scene Sandbox --frames 400 --input " + Script("flow-finish.txt"), dir);
    ASSERT_EQ(r.status, 0) << r.log;
    const Json& s = r.summary;
    EXPECT_EQ(s["errors"], 0) << r.log;
    EXPECT_EQ(s["active_scene"], "Sandbox");
    EXPECT_EQ(s["loaded_scenes"], Json::array({"Sandbox", "LevelFinish"}));
    EXPECT_EQ(s["level_flow"]["game_camera"], false);
    // Tells the finish from a fail, which turns the game camera off as well.
    EXPECT_EQ(s["player"]["dead"], false);
    fs::remove_all(dir);
}

// The summary shows only the state at the end of a run, so the same script runs twice: 200 frames
// end inside the pause, 400 well after it.
TEST(FlowProgram, APauseStopsGameTimeUntilTheResumeButton) {
    // Paused from frame 132 to 254: 122 frames of no game time.
    struct Case {
        int frames;
        bool paused;
    } cases[] = {{200, true}, {400, false}};
    for (const Case& c : cases) {
        std::string dir = MakeTempDir("hh-flow");
        ProgramRun r = Hatheist(
            "--scene Sandbox --frames " + std::to_string(c.frames) + " --input " + Script("flow-pause.txt"),
            dir);
        ASSERT_EQ(r.status, 0) << r.log;
        const Json& s = r.summary;
        EXPECT_EQ(s["errors"], 0) << r.log;
        if (c.paused) {
            // 200 frames ran but only 132 count: 2.2 s. The tolerance is far below one frame
            // (about 0.017 s), so a pause one frame off fails.
            EXPECT_NEAR(s["game_time"].get<double>(), 132 / 60.0, 1e-3);
            EXPECT_EQ(s["level_flow"]["time_scale"], 0.0);
            EXPECT_EQ(s["level_flow"]["open_dialogs"], Json::array({"pause"}));
        } else {
            // 278 frames of game time, about 4.633 s.
            EXPECT_NEAR(s["game_time"].get<double>(), (400 - 122) / 60.0, 1e-3);
            EXPECT_FALSE(s.contains("level_flow")) << "time at 1, nothing open: " << s.dump();
        }
        fs::remove_all(dir);
    }
}

TEST(FlowProgram, AContinueAfterTheAdvertisementOrThePromotionRevivesTheHeroWithHalfItsHitPoints) {
    struct Case {
        const char* ads;
        const char* script;
        // All events expected from the tap on continue to the end of the run; the promotion adds
        // no "Ad_" events of its own.
        std::vector<std::string> events;
    } cases[] = {
        {"fill",
         "flow-continue.txt",
         {"Fail_TryContinue_3", "Ad_Sh_RewardAfterFail", "Ad_OK_RewardAfterFail", "Fail_Continue_3",
          "Ad_Sk_RewardAfterFail"}},
        {"nofill", "flow-continue-promo.txt", {"Fail_TryContinue_3", "Fail_Continue_3"}},
    };
    for (const Case& c : cases) {
        std::string dir = MakeTempDir("hh-flow");
        const std::string content = FlowContent(dir);
        // Just before the continue, and well after it.
        ProgramRun before = Hatheist("--content-dir " + content + " --scene FlowCheck --ads " + c.ads +
                                         " --frames 590 --input " + Script(c.script),
                                     dir);
        ASSERT_EQ(before.status, 0) << before.log;
        EXPECT_EQ(before.summary["loaded_scenes"], Json::array({"Level3", "LevelFail"})) << c.ads;
        EXPECT_EQ(before.summary["player"]["dead"], true) << c.ads;
        const Json fell = before.summary["player"]["position"];
        // Each run must start without the progress and analytics of the one before, or the events
        // counted below would not be its own.
        fs::remove_all(dir + "/data");
        ProgramRun r = Hatheist("--content-dir " + content + " --scene FlowCheck --ads " + c.ads +
                                    " --frames 1000 --input " + Script(c.script),
                                dir);
        ASSERT_EQ(r.status, 0) << r.log;
        const Json& s = r.summary;
        EXPECT_EQ(s["errors"], 0) << c.ads << "\n" << r.log;
        EXPECT_EQ(s["active_scene"], "Level3");
        EXPECT_EQ(s["loaded_scenes"], Json::array({"Level3"})) << c.ads;
        EXPECT_EQ(s["player"]["dead"], false) << c.ads;
        EXPECT_EQ(s["player"]["health"], 1) << c.ads << ": half of 3";
        // Only x and z are compared; the height may differ once the hero is up again.
        for (int i : {0, 2})
            EXPECT_NEAR(s["player"]["position"][i].get<double>(), fell[i].get<double>(), 0.3)
                << c.ads << ": where it fell";
        EXPECT_FALSE(s.contains("level_flow")) << c.ads << ": camera and buttons back, " << s.dump();
        // Counted over the whole log, since the list compared next begins after the fail.
        EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "LevelFail_3"), 1) << c.ads;
        EXPECT_EQ(From(r.events, "Fail_TryContinue_3"), c.events) << c.ads;
        // The stick runs the hero again.
        fs::remove_all(dir + "/data");
        ProgramRun later = Hatheist("--content-dir " + content + " --scene FlowCheck --ads " + c.ads +
                                        " --frames 1100 --input " + Script(c.script),
                                    dir);
        // Against the place of the fall, z must have grown by more than 5 units, far beyond the
        // 0.3 allowed at frame 1000.
        EXPECT_GT(later.summary["player"]["position"][2].get<double>(), fell[2].get<double>() + 5.0) << c.ads;
        fs::remove_all(dir);
    }
}
