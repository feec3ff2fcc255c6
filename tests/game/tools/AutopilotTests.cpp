// The autopilot plays small scenes with the stick and the jump button: the
// hero reaches the route's points in order whatever way the camera looks,
// jumps where it is told and where it runs into a step, waits, rides, jumps
// on raccoons, and gives a route up that the level no longer fits.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/level/AutopilotRoute.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"
#include "game/tools/Autopilot.h"
#include "support/TestEngine.h"

namespace {
Json Point(const std::string& name, Vec3 at, Json fields = Json::object()) {
    Json c = {{"type", "AutopilotPoint"}};
    for (auto& [k, v] : fields.items()) c[k] = v;
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", {c}}};
}

// 60 x 60 ground with its top at y = 0, a camera turned by `yaw`, the hero at
// the origin, the route's points and any other objects.
void LoadRouteScene(TestEngine& te, const Json& points, float yaw = 0.0f, Json extra = Json::array(),
                    float timeout = 30.0f) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}});
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", {0, 6, -10}},
                       {"rotation", {20, yaw, 0}}});
    for (auto& o : extra) objects.push_back(o);
    objects.push_back({{"template", "Player"}, {"position", {0, 1, 0}}});
    objects.push_back({{"name", "Route"},
                       {"components", {{{"type", "AutopilotRoute"}, {"m_Timeout", timeout}}}},
                       {"children", points}});
    te->RegisterScene("RouteTest", Json{{"objects", objects}});
    ASSERT_TRUE(te->LoadSceneNow("RouteTest"));
}

void Install(Autopilot& pilot) {
    Engine::Get().GetSystem<InputSystem>()->AddPoller([&pilot] { pilot.Poll(); });
}

Vec3 Hero() { return PlayerMove::GetInstance()->transform().position(); }

float Across(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Runs frames until `done` holds or `seconds` of game time pass; the game
// time it held at, if it did.
template <class F>
std::optional<double> RunUntil(TestEngine& te, double seconds, F done) {
    const double end = Time::time() + seconds;
    while (Time::time() < end) {
        te.Frames(1);
        if (done()) return Time::time();
    }
    return std::nullopt;
}
}  // namespace

TEST(Autopilot, RunsTheRouteInOrderWhicheverWayTheCameraLooks) {
    for (float yaw : {0.0f, 90.0f, -135.0f, 180.0f}) {
        SCOPED_TRACE("camera yaw " + std::to_string(yaw));
        TestEngine te;
        LoadRouteScene(
            te, Json::array({Point("A", {0, 1, 8}), Point("B", {8, 1, 8}), Point("C", {8, 1, -4})}), yaw);
        Autopilot pilot;
        Install(pilot);
        // The points are reached one after the other, never out of order.
        std::vector<std::pair<int, Vec3>> reachedAt;
        auto finished = RunUntil(te, 15.0, [&] {
            if (reachedAt.size() < static_cast<std::size_t>(pilot.Report().reached))
                reachedAt.push_back({pilot.Report().reached, Hero()});
            return pilot.Report().finished;
        });
        ASSERT_TRUE(finished.has_value());
        ASSERT_EQ(reachedAt.size(), 3u);
        EXPECT_LE(Across(reachedAt[0].second, {0, 1, 8}), 1.0f);
        EXPECT_LE(Across(reachedAt[1].second, {8, 1, 8}), 1.0f);
        EXPECT_LE(Across(reachedAt[2].second, {8, 1, -4}), 1.0f);
        EXPECT_EQ(pilot.Report().routePoints, 3);
        EXPECT_TRUE(pilot.Report().gaveUpAt.empty());
        // Done: the stick is let go and the hero comes to rest on the last point.
        te.Seconds(1.5);
        EXPECT_EQ(Input::GetDeviceAxis("Horizontal"), 0.0f);
        EXPECT_EQ(Input::GetDeviceAxis("Vertical"), 0.0f);
        EXPECT_LE(Across(Hero(), {8, 1, -4}), 1.5f);
    }
}

TEST(Autopilot, DrivesOnlyTheControlsSoAHeroThatCannotMoveStaysAndTheRouteIsGivenUp) {
    TestEngine te;
    LoadRouteScene(te, Json::array({Point("Far", {0, 1, 10}), Point("Farther", {0, 1, 20})}), 0.0f,
                   Json::array(), 2.0f);
    PlayerMove::GetInstance()->DisableMovement(true);
    Autopilot pilot;
    Install(pilot);
    const int warnings = Log::WarningCount();
    te.Frames(10);
    // It is pushing the stick towards the point, as a child would...
    EXPECT_GT(Input::GetDeviceAxis("Vertical"), 0.7f);
    te.Seconds(3.0);
    // ...but nothing moved the hero, and after the route's time on one point it stops trying.
    EXPECT_LE(Across(Hero(), {0, 1, 0}), 0.05f);
    EXPECT_FALSE(pilot.Report().finished);
    EXPECT_EQ(pilot.Report().reached, 0);
    EXPECT_EQ(pilot.Report().gaveUpAt, "Far");
    EXPECT_EQ(Log::WarningCount(), warnings + 1);
    EXPECT_EQ(Input::GetDeviceAxis("Vertical"), 0.0f);
}

TEST(Autopilot, JumpsOnlyWhereTheRouteSays) {
    struct Case {
        bool jump;
        bool expectAirborne;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.jump ? "jump point" : "plain point");
        TestEngine te;
        LoadRouteScene(
            te, Json::array({Point("Here", {0, 1, 5}, {{"jump", c.jump}}), Point("There", {0, 1, 16})}));
        Autopilot pilot;
        Install(pilot);
        float highest = 0.0f;
        RunUntil(te, 6.0, [&] {
            highest = std::max(highest, Hero().y);
            return pilot.Report().finished;
        });
        EXPECT_TRUE(pilot.Report().finished);
        EXPECT_EQ(highest > 2.0f, c.expectAirborne) << "highest " << highest;
    }
}

TEST(Autopilot, AJumpFromAWaitingPointComesWhenTheWaitIsOver) {
    TestEngine te;
    LoadRouteScene(te, Json::array({Point("Rest", {0, 1, 4}, {{"wait", 1.0}, {"jump", true}}),
                                    Point("On", {0, 1, 14})}));
    Autopilot pilot;
    Install(pilot);
    auto arrived = RunUntil(te, 5.0, [&] { return pilot.Report().reached == 1; });
    ASSERT_TRUE(arrived.has_value());
    auto airborne = RunUntil(te, 5.0, [&] { return Hero().y > 1.5f; });
    ASSERT_TRUE(airborne.has_value());
    EXPECT_GE(*airborne - *arrived, 1.0);
    EXPECT_LE(*airborne - *arrived, 1.3);
}

TEST(Autopilot, HopsUpAStepItRunsInto) {
    TestEngine te;
    Json step = {{"name", "Step"},
                 {"position", {0, 0.3, 8}},
                 {"components", {{{"type", "BoxCollider"}, {"size", {8, 0.6, 8}}}}}};
    LoadRouteScene(te, Json::array({Point("OnTop", {0, 1.6, 7})}), 0.0f, Json::array({step}));
    Autopilot pilot;
    Install(pilot);
    ASSERT_TRUE(RunUntil(te, 8.0, [&] { return pilot.Report().finished; }).has_value());
    te.Seconds(1.0);
    EXPECT_NEAR(Hero().y, 1.6f, 0.05f);
}

TEST(Autopilot, WaitsOutTheTimeAtAPoint) {
    TestEngine te;
    LoadRouteScene(te, Json::array({Point("Rest", {0, 1, 4}, {{"wait", 1.5}}), Point("On", {0, 1, 12})}));
    Autopilot pilot;
    Install(pilot);
    auto arrived = RunUntil(te, 5.0, [&] { return pilot.Report().reached == 1; });
    ASSERT_TRUE(arrived.has_value());
    // Standing on it until the wait is over, then off.
    auto left = RunUntil(te, 5.0, [&] { return Across(Hero(), {0, 1, 4}) > 1.5f; });
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(*left - *arrived, 1.5);
    EXPECT_LE(*left - *arrived, 2.0);
}

TEST(Autopilot, WaitsForAMoverToReachItsSpotAndRidesWhatItFollows) {
    TestEngine te;
    // The "platform" is put on its spot by the test at a time of its choosing.
    Json extra = Json::array({Json{{"name", "Mover"}, {"position", {10, 0, 0}}},
                              Json{{"name", "Spot"}, {"position", {0, 0, 10}}},
                              Json{{"name", "Marker"}, {"position", {-6, 1, 6}}}});
    LoadRouteScene(te,
                   Json::array({Point("Bank", {0, 1, 4}, {{"waitFor", "Mover"}, {"waitAt", "Spot"}}),
                                Point("Board", {0, 1, 0}, {{"follow", "Marker"}})}),
                   0.0f, extra);
    Autopilot pilot;
    Install(pilot);
    ASSERT_TRUE(RunUntil(te, 4.0, [&] { return pilot.Report().reached == 1; }).has_value());
    te.Seconds(3.0);
    EXPECT_EQ(pilot.Report().reached, 1) << "left before the mover came";
    EXPECT_LE(Across(Hero(), {0, 1, 4}), 1.5f);
    FindGameObject("Mover")->transform.SetPosition({0.2f, 0.0f, 10.1f});
    te.Seconds(0.1);
    FindGameObject("Mover")->transform.SetPosition({0.0f, 0.0f, 10.0f});
    // The next point is wherever the followed object is, not where the point stands.
    ASSERT_TRUE(RunUntil(te, 5.0, [&] { return pilot.Report().finished; }).has_value());
    EXPECT_LE(Across(Hero(), {-6, 1, 6}), 1.0f);
}

TEST(Autopilot, JumpsOnARaccoonUntilItIsDown) {
    TestEngine te;
    // A raccoon stand-in: solid, tagged Enemy, one hit point; it stands still,
    // so the autopilot walks up to it (the point's wait is 0) and jumps.
    Json raccoon = {{"name", "Raccoon"},
                    {"tag", "Enemy"},
                    {"position", {0, 0.75, 9}},
                    {"components",
                     {{{"type", "BoxCollider"}, {"size", {1.2, 1.5, 1.2}}},
                      {{"type", "Health"}, {"m_CurrentHealth", 1}}}}};
    Json spot = {{"name", "EmptySpot"}, {"position", {4, 0, 12}}};
    LoadRouteScene(
        te,
        Json::array({Point("Stomp", {0, 1, 3}, {{"stompOn", "Raccoon"}}),
                     Point("Nothing", {4, 1, 12}, {{"stompOn", "EmptySpot"}}), Point("After", {0, 1, 16})}),
        0.0f, Json::array({raccoon, spot}));
    Autopilot pilot;
    Install(pilot);
    ASSERT_TRUE(RunUntil(te, 15.0, [&] { return pilot.Report().finished; }).has_value());
    EXPECT_TRUE(FindGameObject("Raccoon")->GetComponent<Health>()->IsDead());
    // A spot with nothing to beat is an ordinary point.
    EXPECT_EQ(pilot.Report().reached, 3);
}

TEST(Autopilot, GivesUpAPointOutOfReachAndSaysWhich) {
    TestEngine te;
    // The point is high in the air: never reached, however near the hero runs.
    LoadRouteScene(
        te, Json::array({Point("Near", {0, 1, 3}), Point("Sky", {0, 9, 8}), Point("Never", {0, 1, 12})}),
        0.0f, Json::array(), 3.0f);
    Autopilot pilot;
    Install(pilot);
    te.Seconds(5.0);
    EXPECT_EQ(pilot.Report().reached, 1);
    EXPECT_FALSE(pilot.Report().finished);
    EXPECT_EQ(pilot.Report().gaveUpAt, "Sky");
}

TEST(Autopilot, StartsAgainWhenTheLevelIsLoadedAgain) {
    TestEngine te;
    LoadRouteScene(te, Json::array({Point("A", {0, 1, 4}), Point("B", {0, 1, 8})}));
    Autopilot pilot;
    Install(pilot);
    ASSERT_TRUE(RunUntil(te, 6.0, [&] { return pilot.Report().finished; }).has_value());
    SceneManager::LoadScene("RouteTest");
    te.Frames(2);
    EXPECT_FALSE(pilot.Report().finished);
    EXPECT_EQ(pilot.Report().routePoints, 2);
    EXPECT_LE(pilot.Report().reached, 1);
    ASSERT_TRUE(RunUntil(te, 6.0, [&] { return pilot.Report().finished; }).has_value());
    EXPECT_EQ(pilot.Report().reached, 2);
}

TEST(Autopilot, WithoutARouteItLeavesTheControlsAlone) {
    TestEngine te;
    te->RegisterScene("Empty", Json{{"objects", Json::array({Json{{"name", "Nothing"}}})}});
    ASSERT_TRUE(te->LoadSceneNow("Empty"));
    Autopilot pilot;
    Install(pilot);
    Input::SetDeviceAxis("Horizontal", 0.5f);
    te.Frames(5);
    EXPECT_EQ(Input::GetDeviceAxis("Horizontal"), 0.5f);
    EXPECT_EQ(pilot.Report().routePoints, 0);
    EXPECT_FALSE(pilot.Report().finished);
}

// A level's route under a menu scene that is the active one is not played:
// the controls stay as the input script (or the child) leaves them.
TEST(Autopilot, PlaysOnlyTheRouteOfTheActiveScene) {
    TestEngine te;
    te->RegisterScene("Empty", Json{{"objects", Json::array({Json{{"name", "Nothing"}}})}});
    ASSERT_TRUE(te->LoadSceneNow("Empty"));
    LoadRouteScene(te, Json::array({Point("A", {0, 1, 4})}));
    ASSERT_TRUE(te->LoadSceneNow("Empty"));
    te->LoadScene("RouteTest", LoadSceneMode::Additive);
    te.Frames(1);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "Empty");
    ASSERT_TRUE(SceneManager::IsSceneLoaded("RouteTest"));
    Autopilot pilot;
    Install(pilot);
    Input::SetDeviceAxis("Vertical", 0.25f);
    te.Frames(60);
    EXPECT_EQ(Input::GetDeviceAxis("Vertical"), 0.25f);
    EXPECT_EQ(pilot.Report().routePoints, 0);
    EXPECT_EQ(pilot.Report().reached, 0);
    Input::SetDeviceAxis("Vertical", 0.0f);
}
