// Level1 as a child plays it: the autopilot finishes it through the stick
// and the jump button with most of the coins and the raccoons beaten, the
// same way every time; and nowhere can the hero leave the field or fall
// somewhere it cannot come back from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/level/AutopilotPoint.h"
#include "game/level/AutopilotRoute.h"
#include "game/player/PlayerMove.h"
#include "game/tools/Autopilot.h"
#include "support/TestEngine.h"

namespace {
// Long enough for a slow run; the autopilot stands still at the finish.
constexpr int kFrames = 9000;

int Hatheist(const std::string& args, const std::string& dir) {
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " HATHEIST_BIN " " +
        args + " > " + dir + "/log.txt 2>&1";
    return std::system(cmd.c_str());
}

std::string AutopilotRun(const std::string& dir) {
    EXPECT_EQ(Hatheist("--headless --scene Level1 --autopilot --frames " + std::to_string(kFrames) +
                           " --data-dir " + dir + " --summary " + dir + "/summary.json",
                       dir),
              0)
        << ReadTextFile(dir + "/log.txt").value_or("");
    return ReadTextFile(dir + "/summary.json").value_or("");
}

// The finish volume's box, read from the level's own file.
struct Box {
    Vec3 center, half;
    bool Contains(const Vec3& p) const {
        return std::fabs(p.x - center.x) <= half.x && std::fabs(p.y - center.y) <= half.y &&
               std::fabs(p.z - center.z) <= half.z;
    }
};
Box FinishArea() {
    Json scene =
        Json::parse(ReadTextFile(std::string(HATHEIST_CONTENT_DIR) + "/scenes/Level1.json").value_or("{}"));
    for (const Json& o : scene["objects"])
        if (o.value("name", "") == "FinishArea")
            for (const Json& c : o["components"])
                if (c["type"] == "BoxCollider" && c.value("isTrigger", false)) {
                    const Json& p = o["position"];
                    const Json& s = c["size"];
                    return {{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()},
                            {s[0].get<float>() / 2, s[1].get<float>() / 2, s[2].get<float>() / 2}};
                }
    ADD_FAILURE() << "Level1 has no FinishArea with a trigger box";
    return {};
}

Vec3 Hero() { return PlayerMove::GetInstance()->transform().position(); }

void PutHero(Vec3 at) { PlayerMove::GetInstance()->transform().SetPosition(at); }
}  // namespace

TEST(Level1, TheAutopilotFinishesItWithMostCoinsAndTheRaccoonsBeaten) {
    std::string dir = MakeTempDir("hh-level1");
    Json s = Json::parse(AutopilotRun(dir));
    EXPECT_EQ(s["errors"], 0) << ReadTextFile(dir + "/log.txt").value_or("");
    EXPECT_EQ(s["warnings"], 0) << ReadTextFile(dir + "/log.txt").value_or("");
    ASSERT_TRUE(s.contains("autopilot"));
    const Json& a = s["autopilot"];
    EXPECT_TRUE(a["finished"].get<bool>()) << s.dump(2);
    EXPECT_EQ(a["reached"], a["route_points"]);
    // A steady player's time (the autopilot dawdles nowhere, but it waits
    // for the platforms and the log as a child does).
    EXPECT_GE(a.value("finish_time", 0.0), 60.0);
    EXPECT_LE(a.value("finish_time", 1e9), 120.0);

    // It stands in the finish area, alive.
    const Json& p = s["player"];
    Vec3 at{p["position"][0].get<float>(), p["position"][1].get<float>(), p["position"][2].get<float>()};
    EXPECT_TRUE(FinishArea().Contains(at)) << s.dump(2);
    EXPECT_FALSE(p["dead"].get<bool>());
    EXPECT_GE(p["health"].get<int>(), 1);

    // Coins in lines and arcs all the way: 100 to 150, and at least 80 % collected.
    const int counted = s["coins_counted"], collected = s["coins_collected"];
    EXPECT_GE(counted, 100);
    EXPECT_LE(counted, 150);
    EXPECT_GE(collected * 5, counted * 4) << collected << " of " << counted;
    EXPECT_EQ(s["stars"], collected == counted ? 3 : 2);
    // Three to five raccoons, at least two of them beaten.
    const int enemies = s["enemies_counted"];
    EXPECT_GE(enemies, 3);
    EXPECT_LE(enemies, 5);
    EXPECT_GE(s["enemies_defeated"].get<int>(), 2);
    // The level-complete dialog scored the run once the hero was on the pad:
    // no coin lies where the hero only gets it after that.
    Json settings = Json::parse(ReadTextFile(dir + "/settings.json").value_or("{}"), nullptr, false);
    ASSERT_TRUE(settings.contains("string") && settings["string"].contains("LevelData")) << "stored";
    Json record = Json::parse(settings["string"]["LevelData"].get<std::string>(), nullptr, false);
    EXPECT_EQ(record["m_LevelData"][1]["m_Score"], collected);
    EXPECT_EQ(record["m_LevelData"][1]["m_StarCount"], s["stars"]);
    std::filesystem::remove_all(dir);
}

TEST(Level1, TheSameAutopilotRunGivesTheSameSummary) {
    std::string a = MakeTempDir("hh-level1"), b = MakeTempDir("hh-level1");
    std::string first = AutopilotRun(a), second = AutopilotRun(b);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// Running flat out in every direction, jumping all the while, from the
// start, the plateau, the pond and the hill: the hero stays on the field and
// never drops below the pond's bed.
TEST(Level1, TheFieldIsFencedAllRound) {
    struct Spot {
        const char* name;
        Vec3 at;
    };
    const Spot spots[] = {{"start", {0, 1, 0}},
                          {"plateau", {10, 2.5f, 76}},
                          {"pond", {6, -0.2f, 142}},
                          {"meadow", {-10, 1, 180}},
                          {"hill", {0, 3.5f, 275}}};
    for (const Spot& spot : spots)
        for (int dir = 0; dir < 8; ++dir) {
            SCOPED_TRACE(std::string(spot.name) + ", direction " + std::to_string(dir));
            TestEngine te;
            ASSERT_TRUE(te->LoadSceneNow("Level1"));
            te.Frames(1);
            PutHero(spot.at);
            const float a = static_cast<float>(dir) * 3.14159265f / 4.0f;
            Input::SetDeviceAxis("Horizontal", std::sin(a));
            Input::SetDeviceAxis("Vertical", std::cos(a));
            float lowest = 1e9f, widest = 0.0f, nearest = 1e9f, farthest = -1e9f;
            for (int frame = 0; frame < 60 * 12; ++frame) {
                if (frame % 30 == 0) Input::PressDeviceButton("Jump");
                te.Frames(1);
                const Vec3 h = Hero();
                lowest = std::min(lowest, h.y);
                widest = std::max(widest, std::fabs(h.x));
                nearest = std::min(nearest, h.z);
                farthest = std::max(farthest, h.z);
            }
            EXPECT_GE(lowest, -0.5f);
            EXPECT_LE(widest, 24.0f);
            EXPECT_GE(nearest, -12.0f);
            EXPECT_LE(farthest, 312.0f);
        }
}

// Where a hero can drop off the way (into the pond, off the plateau, off the
// hill), a way leads back: a child's walk from there (the points given
// here) to the route, and the level's route from that point on, finish.
TEST(Level1, EveryDropHasAWayBack) {
    struct Drop {
        const char* name;
        Vec3 at;
        std::vector<Vec3> wayBack;
        const char* rejoin;  // the route point the walk leads to
    };
    const std::vector<Drop> drops = {
        {"into the pond", {8, -0.2f, 142}, {{20, -0.2f, 139}, {20, 1, 131}}, "PondWait"},
        {"off the plateau", {21, 1, 75}, {{21, 1, 48}, {10, 1, 48}}, "HopUp"},
        {"off the hill", {18, 1, 280}, {{18, 1, 236}, {0, 1, 232}}, "LiftWait"},
        {"beside the hill, up its stairs", {-20, 1, 265}, {{-18, 1, 265}, {-9, 3.5f, 265}}, "Raccoon4"},
    };
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.name);
        TestEngine te;
        ASSERT_TRUE(te->LoadSceneNow("Level1"));
        AutopilotRoute* route = AutopilotRoute::GetInstance();
        ASSERT_NE(route, nullptr);
        // The route from the rejoining point on, after the walk back.
        bool before = true;
        for (AutopilotPoint* p : route->Points()) {
            if (p->gameObject()->name == drop.rejoin) before = false;
            if (before) p->gameObject()->SetActive(false);
        }
        ASSERT_FALSE(before) << "no route point " << drop.rejoin;
        for (std::size_t i = 0; i < drop.wayBack.size(); ++i) {
            GameObject* go = CreateGameObject("Back" + std::to_string(i), &route->transform());
            go->transform.SetPosition(drop.wayBack[i]);
            go->AddComponent<AutopilotPoint>()->radius = 1.5f;
            go->transform.SetSiblingIndex(static_cast<int>(i));
        }
        te.Frames(1);
        PutHero(drop.at);
        Autopilot pilot;
        Engine::Get().GetSystem<InputSystem>()->AddPoller([&pilot] { pilot.Poll(); });
        for (int frame = 0; frame < 60 * 120 && !pilot.Report().finished; ++frame) te.Frames(1);
        EXPECT_TRUE(pilot.Report().finished) << "stuck at " << pilot.Report().gaveUpAt << ", hero at "
                                             << Hero().x << ", " << Hero().y << ", " << Hero().z;
        EXPECT_TRUE(FinishArea().Contains(Hero()));
    }
}
