// Scripted runs through the Sandbox scene: the player's abilities end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "PlayerTestSupport.h"
#include "engine/core/Assets.h"
#include "game/player/Health.h"

namespace {
// Loads Sandbox with one fixture script and keeps the player for the test. The script plays only
// as the test steps frames, so the durations and frame counts in each test belong to its script
// and must change with it.
struct ScriptedRun {
    TestEngine te;
    PlayerMove* pm = nullptr;
    explicit ScriptedRun(const std::string& script) {
        LoadSandbox(te, script);
        pm = PlayerMove::GetInstance();
    }
    Vec3 Pos() const { return pm->transform().position(); }
};
}  // namespace

// Heights are read at the player's pivot, one unit above the feet, so 3.5 here means feet at 2.5.
TEST(Sandbox, RunsUpTheThirtyDegreeRamp) {
    ScriptedRun r("ramp30.txt");
    float highestOnRamp = 0.0f;
    for (int f = 0; f < 72; ++f) {
        r.te.Frames(1);
        // Only grounded frames on a slope within half a degree of 30 count, so height gained in
        // the air or on flat ground cannot satisfy the test.
        if (r.pm->grounded && std::abs(r.pm->slope - 30.0f) < 0.5f) highestOnRamp = std::max(highestOnRamp, r.Pos().y);
    }
    EXPECT_GT(highestOnRamp, 3.5f) << "feet above 2.5 units, near the top of the 3-unit ramp";
}

TEST(Sandbox, JumpsOntoTheStep) {
    ScriptedRun r("step.txt");
    r.te.Seconds(3.0);
    EXPECT_TRUE(r.pm->grounded);
    EXPECT_NEAR(r.Pos().y, 2.0f, 0.05f) << "standing on the step's top (1 unit up)";
    EXPECT_LT(r.Pos().z, -5.0f);
}

TEST(Sandbox, RidesThePlatform) {
    ScriptedRun r("platform.txt");
    GameObject* platform = Obj("Platform");
    r.te.Seconds(2.0);
    ASSERT_TRUE(r.pm->grounded);
    ASSERT_NEAR(r.Pos().y, 2.0f, 0.05f) << "on the platform's top";
    // Both start positions are taken after the landing, so the comparison below covers the ride
    // alone and not the jump onto the platform.
    float startX = r.Pos().x;
    float platformStartX = platform->transform.position().x;
    float carrySpeed = 0.0f;
    // At 60 frames a second this is 1.5 s, in which a platform moving at 2 units/s covers up to 3
    // units.
    for (int f = 0; f < 90; ++f) {
        r.te.Frames(1);
        carrySpeed = std::max(carrySpeed, glm::length(r.pm->movingObjSpeed));
        EXPECT_NEAR(r.Pos().x, platform->transform.position().x, 1.5f) << "stays on the platform, frame " << f;
    }
    float carried = r.Pos().x - startX;
    float moved = platform->transform.position().x - platformStartX;
    // Without this check a platform that stood still would pass the next one, with both distances
    // near zero.
    ASSERT_GT(moved, 2.0f);
    EXPECT_NEAR(carried, moved, 0.5f) << "the landing slides a little; the ride carries the rest";
    EXPECT_NEAR(carrySpeed, 2.0f, 0.02f) << "the platform's own speed (2 units/s) was carried";
}

TEST(Sandbox, BouncesOnTheDummyUntilItHasNoHitPoints) {
    ScriptedRun r("dummy.txt");
    EventLog log(r.pm);
    // Looked up before the run and read after the defeat, which works because the defeated dummy
    // is deactivated and its component can still be read.
    Health* dummy = Obj("Dummy")->GetComponent<Health>();
    r.te.Seconds(4.0);
    EXPECT_EQ(log.Count("enemy"), 3);
    EXPECT_EQ(dummy->m_CurrentHealth, 0);
    EXPECT_TRUE(dummy->IsDead());
    // The defeated dummy leaves the test ground.
    EXPECT_FALSE(dummy->gameObject()->activeSelf());
    // Must stop the test when events are missing, since begin() + 5 below would run past the end
    // of a shorter list.
    ASSERT_GE(log.events.size(), 5u);
    // Landing at the start, the run-up jump, then the first bounce: jump,
    // enemy hit, landing.
    EXPECT_EQ(std::vector<std::string>(log.events.begin(), log.events.begin() + 5),
              (std::vector<std::string>{"land", "jump", "jump", "enemy", "land"}));
}

// Each pass builds and tears down its own engine, so nothing but the script is shared. The pose is
// copied out before the teardown and compared by bytes, which, unlike a tolerance, also catches a
// difference in the last bit.
TEST(Sandbox, SameScriptGivesTheSameFinalPoseBitForBit) {
    Vec3 pos[2], vel[2];
    for (int i = 0; i < 2; ++i) {
        ScriptedRun r("platform.txt");
        r.te.Seconds(6.0);
        pos[i] = r.Pos();
        vel[i] = PlayerBody()->velocity();
    }
    EXPECT_EQ(std::memcmp(&pos[0], &pos[1], sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&vel[0], &vel[1], sizeof(Vec3)), 0);
}

// Runs the real program as a child process, since the exit status and the log are what is checked.
TEST(Sandbox, AScriptWithANonFiniteNumberOrABadPointerIdIsRefusedWithItsLine) {
    // Covers a NaN as axis value and as coordinate, a number too large for a double, an id that is
    // no number, and an id beyond the 32-bit range.
    const char* lines[] = {"axis Horizontal NaN", "axis Horizontal 1e999", "pointer down nan 600",
                           "pointer down 100 600 abc", "pointer down 100 600 99999999999"};
    for (const char* line : lines) {
        std::string dir = MakeTempDir("hh-badscript");
        std::string script = dir + "/run.txt";
        std::ofstream(script) << "# a run\n1 axis Horizontal 1\n3 " << line << "\n";
        std::string cmd =
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN
            " --headless --frames 10 --scene Sandbox --input " +
            script + " --data-dir " + dir + " > " + dir + "/log.txt 2>&1";
        int status = std::system(cmd.c_str());
        std::string log = ReadTextFile(dir + "/log.txt").value_or("");
        // WEXITSTATUS has a meaning only after a normal exit, so this has to come first.
        ASSERT_TRUE(WIFEXITED(status)) << line << ": the program must not abort\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 2) << line << "\n" << log;
        EXPECT_NE(log.find("[error] Input script: " + script + ": line 3:"), std::string::npos)
            << line << "\n"
            << log;
        std::filesystem::remove_all(dir);
    }
}
