// The way-point mover: its three orders, the pause at each way-point, the
// slide of a platform and the walk of an enemy, waiting for the player,
// the reset registry and the editor aid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugDrawSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/StandardSystems.h"
#include "game/flow/RespawnManager.h"
#include "game/level/MoveToPoints.h"
#include "game/player/CharacterMotor.h"
#include "game/player/PlayerMove.h"
#include "support/TestEngine.h"

namespace {
// Runs MoveToPoints in small scenes and checks where it goes, how long it pauses and what a reset
// restores. LoadMover builds a platform scene from a list of points, while the enemy and trigger
// tests bring scenes of their own. Visits then steps the engine and records arrivals by watching
// the mover's arrived flag change from frame to frame, and Order reduces the record to way-point
// numbers. The frame length matters to the results, since arrivals and departures are seen only at
// the end of a frame.
constexpr float kStep = 0.02f;  // one physics step a frame

// The tag plays no part in the route, which comes from the mover's list. The gizmo test is where
// the tag counts.
Json Waypoint(const std::string& name, Vec3 p) {
    return {{"name", name}, {"tag", "Waypoint"}, {"position", {p.x, p.y, p.z}}};
}

// A kinematic mover "Mover" starting at the first of `points` (named W0,
// W1, ...), with the given component fields, on a scene with a registry.
MoveToPoints* LoadMover(TestEngine& te, const std::vector<Vec3>& points, Json fields,
                        Json extra = Json::array()) {
    Json objects = Json::array();
    // Holds names only. The references in the component are matched to the objects by name, so
    // both loops' names must agree.
    Json list = Json::array();
    for (std::size_t i = 0; i < points.size(); ++i) {
        objects.push_back(Waypoint("W" + std::to_string(i), points[i]));
        list.push_back("W" + std::to_string(i));
    }
    // fields was passed by value, so adding the type and the list leaves the caller's Json as it
    // was.
    fields["type"] = "MoveToPoints";
    fields["waypoints"] = list;
    // With no points there is no first one to start at, so the mover stands at the origin.
    Vec3 start = points.empty() ? Vec3(0.0f) : points[0];
    objects.push_back({{"name", "Mover"},
                       {"position", {start.x, start.y, start.z}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {1, 0.2, 1}}}, fields}}});
    for (auto& o : extra) objects.push_back(o);
    // Registered after the mover on purpose: it is found while the scene loads.
    objects.push_back({{"name", "Respawn"}, {"components", {{{"type", "RespawnManager"}}}}});
    te->RegisterScene("Movers", Json{{"objects", objects}});
    EXPECT_TRUE(te->LoadSceneNow("Movers"));
    return FindGameObject("Mover")->GetComponent<MoveToPoints>();
}

// Times as the mover keeps them (single precision game time).
struct Visit {
    // The index is read in the frame of arrival, before the mover has moved on to its next
    // way-point.
    int wp;
    float arrived, left;
};

// Runs frames until `count` arrivals have been seen (or `seconds` pass) and
// returns them with the time each pause began and ended.
std::vector<Visit> Visits(TestEngine& te, MoveToPoints* m, std::size_t count, double seconds,
                          float dt = kStep) {
    std::vector<Visit> out;
    // Starts from the present state, so a pause already under way does not count as an arrival.
    bool was = m->arrived;
    double end = Time::time() + seconds;
    // Runs on after the last arrival until its pause has ended too, which is when left stops being
    // -1. count must be at least 1, because back() needs an entry.
    while (Time::time() < end && (out.size() < count || out.back().left < 0.0f)) {
        te.Frames(1, dt);
        if (m->arrived && !was) out.push_back({m->currentWp, m->arrivalTime, -1.0f});
        // The end of a pause that began before this call has no entry to belong to, hence the
        // check for an empty list.
        if (!m->arrived && was && !out.empty()) out.back().left = static_cast<float>(Time::time());
        was = m->arrived;
    }
    return out;
}

// Brakes and turns an enemy every physics step, as its EnemyAI does.
struct Brakes : Component {
    void OnPhysicsStep() override {
        // Looked up at each step, and an object without a motor is simply left alone.
        if (auto* motor = gameObject()->GetComponent<CharacterMotor>()) {
            motor->ManageSpeed();
            motor->RotateToVelocity();
        }
    }
};
// Makes the type known by name, as the enemy scene below lists "Brakes" among its components.
HH_COMPONENT(Brakes);

// Drops the times, so a route can be compared with a plain list of indices.
std::vector<int> Order(const std::vector<Visit>& v) {
    std::vector<int> out;
    for (const Visit& x : v) out.push_back(x.wp);
    return out;
}
}  // namespace

TEST(MoveToPoints, EachOrderVisitsItsWayPointsAndPausesAtEach) {
    struct Case {
        const char* order;
        std::vector<Vec3> points;
        std::vector<int> expected;
    };
    // The expected routes begin with 0 because the mover starts on W0 and arrives there at once.
    // Loop goes from 2 back to 0, while PingPong turns at each end without visiting the end twice.
    const std::vector<Vec3> three = {{0, 1, 0}, {3, 1, 0}, {3, 1, 3}};
    const Case cases[] = {
        {"Loop", three, {0, 1, 2, 0, 1, 2, 0}},
        {"PingPong", three, {0, 1, 2, 1, 0, 1, 2}},
        {"PlayOnce", {{0, 1, 0}, {3, 1, 0}}, {0, 1}},
    };
    for (const Case& c : cases) {
        TestEngine te;
        MoveToPoints* m = LoadMover(te, c.points, {{"speed", 6}, {"delay", 1}, {"movementType", c.order}});
        // A leg of 3 units takes half a second at speed 6, so even seven visits with their pauses
        // end well inside 30 seconds.
        std::vector<Visit> v = Visits(te, m, c.expected.size(), 30.0);
        EXPECT_EQ(Order(v), c.expected) << c.order;
        for (const Visit& x : v) {
            // Game time strictly past arrival + delay, seen in the first frame after.
            EXPECT_GT(x.left, x.arrived + 1.0f) << c.order << " way-point " << x.wp;
            // The pause may overrun by one frame at most, and the last term allows for rounding in
            // single precision.
            EXPECT_LE(x.left, x.arrived + 1.0f + kStep + 1e-4f) << c.order << " way-point " << x.wp;
        }
    }
}

TEST(MoveToPoints, PlayOnceSwitchesItselfOffAfterThePauseAtItsLastWayPointAndStaysThere) {
    TestEngine te;
    // No movementType is given, so this also checks that PlayOnce is the default.
    MoveToPoints* m = LoadMover(te, {{0, 1, 0}, {3, 1, 0}}, {{"speed", 6}, {"delay", 0.5}});
    std::vector<Visit> v = Visits(te, m, 2, 10.0);
    ASSERT_EQ(Order(v), (std::vector<int>{0, 1}));
    EXPECT_FALSE(m->enabled());
    // One past the last index: the list has two entries, so 2 refers to no way-point, and code
    // reading currentWp on a finished mover must allow for that.
    EXPECT_EQ(m->currentWp, 2);
    Vec3 there = m->transform().position();
    // Arrival counts from a short distance away, so the mover need not stand exactly on the point.
    // One step of 6 * 0.02 = 0.12 units is allowed on top.
    EXPECT_LT(glm::length(there - Vec3(3, 1, 0)), MoveToPoints::kArrivalDistance + 6 * kStep);
    te.Seconds(3.0, kStep);
    EXPECT_EQ(m->transform().position(), there) << "no further updates";
}

TEST(MoveToPoints, PingPongWithOneWayPointStaysOnIt) {
    TestEngine te;
    MoveToPoints* m =
        LoadMover(te, {{2, 1, 0}}, {{"speed", 4}, {"delay", 0.25}, {"movementType", "PingPong"}});
    // Five visits to the same point: each time the pause ends, the mover arrives again at the next
    // chance.
    std::vector<Visit> v = Visits(te, m, 5, 10.0);
    EXPECT_EQ(Order(v), (std::vector<int>{0, 0, 0, 0, 0}));
    // With one entry both ends of the list are the same, and the index must not step to 1 or -1.
    EXPECT_EQ(m->currentWp, 0);
    EXPECT_TRUE(m->enabled());
    EXPECT_LT(glm::length(m->transform().position() - Vec3(2, 1, 0)), MoveToPoints::kArrivalDistance);
}

TEST(MoveToPoints, ANonEnemyBecomesAKinematicBodyAndSlidesSpeedTimesTheStepTowardsItsWayPoint) {
    TestEngine te;
    // Starts at W0, heads for W1 on a 3-4-5 diagonal (W0 is reached at once).
    MoveToPoints* m = LoadMover(te, {{0, 1, 0}, {3, 1, 4}}, {{"speed", 2}, {"movementType", "Loop"}});
    Rigidbody* rb = m->gameObject()->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr) << "a body is added when the object has none";
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    // Enough frames to arrive at W0 and set off again, so that the steps measured below are all on
    // the way to W1.
    te.Frames(3, kStep);
    ASSERT_EQ(m->currentWp, 1);
    // 20 steps of 0.04 units make 0.8 of the 5-unit leg, so no arrival disturbs the measurement.
    for (int i = 0; i < 20; ++i) {
        Vec3 before = rb->position();
        te.Frames(1, kStep);
        Vec3 moved = rb->position() - before;
        // A step is 2 * 0.02 = 0.04 units. Along the direction (3, 0, 4) / 5 that makes 0.024 in x
        // and 0.032 in z.
        ASSERT_NEAR(moved.x, 0.024f, 1e-5f) << "step " << i;
        ASSERT_NEAR(moved.z, 0.032f, 1e-5f) << "step " << i;
        ASSERT_NEAR(moved.y, 0.0f, 1e-6f);
    }
}

TEST(MoveToPoints, AnEmptyListLeavesTheObjectStill) {
    TestEngine te;
    // PingPong has to look for the ends of the list in order to turn, and an empty list has none.
    MoveToPoints* m = LoadMover(te, {}, {{"speed", 5}, {"movementType", "PingPong"}});
    te.Seconds(1.0, kStep);
    EXPECT_EQ(m->transform().position(), Vec3(0.0f));
    // With no way-point there is nothing to arrive at, so the flag stays clear.
    EXPECT_FALSE(m->arrived);
}

TEST(MoveToPoints, AnEnemyWalksThroughItsMotorAndKeepsItsDynamicBody) {
    TestEngine te;
    // The mover's speed of 100 is far above the motor's limit of 3, so the measured speed shows
    // which of the two is in use. The "Enemy" tag and the body, motor and brakes make up what the
    // walk needs.
    Json scene = Json::parse(R"({"objects":[
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[30,1,30]}]},
      {"name":"W0","position":[0,1,0]}, {"name":"W1","position":[4,1,0]},
      {"name":"Raccoon","tag":"Enemy","position":[-2,1,0],"components":[
        {"type":"Rigidbody","mass":1,"constraints":["FreezeRotation"]},
        {"type":"CapsuleCollider","radius":0.5,"height":2},
        {"type":"CharacterMotor","stopDistance":0.1,"acceleration":20,"deceleration":10,"speedLimit":3},
        {"type":"MoveToPoints","speed":100,"delay":0.2,"movementType":"Loop","waypoints":["W0","W1"]},
        {"type":"Brakes"}]}]})");
    te->RegisterScene("Walk", scene);
    ASSERT_TRUE(te->LoadSceneNow("Walk"));
    MoveToPoints* m = FindGameObject("Raccoon")->GetComponent<MoveToPoints>();
    Rigidbody* rb = m->gameObject()->GetComponent<Rigidbody>();
    EXPECT_NE(m->characterMotor.Get(), nullptr);
    EXPECT_FALSE(rb->isKinematic) << "an enemy's body stays its own";
    EXPECT_TRUE(rb->useGravity);
    // The first visit is a real walk here, since the raccoon starts 2 units short of W0.
    std::vector<Visit> v = Visits(te, m, 3, 20.0, 1.0f / 60.0f);
    EXPECT_EQ(Order(v), (std::vector<int>{0, 1, 0}));
    // Walking, not sliding: its speed is the motor's, not the mover's 100.
    float fastest = 0.0f;
    // Two seconds are much longer than a pause of 0.2 seconds, so some of these frames catch it
    // walking.
    for (int i = 0; i < 120; ++i) {
        te.Frames(1, 1.0f / 60.0f);
        Vec3 vel = rb->velocity();
        // Height is left out, so falling or settling on the ground does not count as walking
        // speed.
        fastest = std::max(fastest, std::hypot(vel.x, vel.z));
    }
    EXPECT_GT(fastest, 1.0f);
    // A loose bound: above the limit of 3, to leave room for brief overshoot, yet far below 100.
    EXPECT_LT(fastest, 5.0f);
}

TEST(MoveToPoints, ResetPutsItBackAtItsStartAndFirstWayPointKeepingItsDirection) {
    TestEngine te;
    const std::vector<Vec3> three = {{1, 1, 0}, {4, 1, 0}, {4, 1, 3}};
    // Starts off the path, so the start position is not a way-point.
    MoveToPoints* m = LoadMover(te, three, {{"speed", 6}, {"delay", 0.2}, {"movementType", "PingPong"}});
    m->transform().SetPosition(Vec3(0, 1, 0));
    // Set by hand as well, because the mover was loaded at W0 and moving the object afterwards
    // does not change the start that a reset goes back to.
    m->m_StartPosition = Vec3(0, 1, 0);
    ASSERT_EQ(RespawnManager::GetInstance()->Count(), 1u) << "registered when created";
    std::vector<Visit> v = Visits(te, m, 4, 20.0);  // 0, 1, 2, 1: now heading back
    ASSERT_EQ(Order(v), (std::vector<int>{0, 1, 2, 1}));
    // 15 steps of 0.12 units make 1.8 of the 3 units back to W0, so the reset comes in the middle
    // of a leg.
    te.Frames(15, kStep);
    ASSERT_FALSE(m->forward);
    // Noted before the reset, so the check below compares the flag with itself and not with a
    // fixed value.
    const bool arrived = m->arrived;
    RespawnManager::GetInstance()->ResetElements();
    EXPECT_EQ(m->transform().position(), Vec3(0, 1, 0)) << "at once";
    EXPECT_EQ(m->currentWp, 0);
    EXPECT_FALSE(m->forward) << "direction is kept";
    EXPECT_EQ(m->arrived, arrived) << "arrival state is kept";
    EXPECT_TRUE(m->m_Activated) << "a mover that never waited keeps moving";
    // From the start it slides to way-point 0 again, then on.
    std::vector<Visit> after = Visits(te, m, 2, 20.0);
    // Way-point 0 comes first although the mover was heading backwards, because the reset sets the
    // index whatever the direction.
    EXPECT_EQ(Order(after).front(), 0);
}

TEST(MoveToPoints, APlayOnceMoverThatSwitchedItselfOffStaysOffAfterAReset) {
    TestEngine te;
    MoveToPoints* m = LoadMover(te, {{0, 1, 0}, {2, 1, 0}}, {{"speed", 6}, {"delay", 0.1}});
    // The result is not needed. The call only runs the mover through its last pause, after which
    // it switches itself off.
    Visits(te, m, 2, 10.0);
    ASSERT_FALSE(m->enabled());
    RespawnManager::GetInstance()->ResetElements();
    // The index goes back from 2 to 0 even though the component is disabled.
    EXPECT_EQ(m->currentWp, 0);
    EXPECT_EQ(m->transform().position(), Vec3(0, 1, 0));
    te.Seconds(2.0, kStep);
    // A reset restores place and index but not the enabled state, so a finished mover has to be
    // enabled separately to run again.
    EXPECT_FALSE(m->enabled());
    EXPECT_EQ(m->transform().position(), Vec3(0, 1, 0));
}

// A platform that waits for the player's touch, with the real player.
TEST(MoveToPoints, ATriggerActivatedPlatformWaitsForThePlayerAndWaitsAgainAfterAReset) {
    TestEngine te;
    // The platform itself is solid, and the touch is felt by a trigger on its child object. "Far"
    // is the only way-point, so the ride begins as soon as the platform is activated, with no stop
    // at its start.
    Json scene = Json::parse(R"({"objects":[
      {"name":"Respawn","components":[{"type":"RespawnManager"}]},
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[40,1,40]}]},
      {"name":"Main Camera","position":[0,6,-10],"rotation":[20,0,0]},
      {"name":"Far","position":[8,0.8,0]},
      {"name":"Platform","tag":"MovingPlatform","position":[0,0.8,0],"components":[
        {"type":"BoxCollider","size":[3,0.4,3]},
        {"type":"MoveToPoints","m_ActivateOnTrigger":true,"speed":2,"movementType":"PlayOnce","waypoints":["Far"]}],
       "children":[{"name":"Touch","layer":2,"position":[0,0.5,0],
                    "components":[{"type":"BoxCollider","isTrigger":true,"size":[2.8,0.6,2.8]}]}]},
      {"template":"Player","position":[-6,1,0]}]})");
    te->RegisterScene("Wait", scene);
    ASSERT_TRUE(te->LoadSceneNow("Wait"));
    MoveToPoints* m = FindGameObject("Platform")->GetComponent<MoveToPoints>();
    Transform& player = PlayerMove::GetInstance()->transform();
    // Time for the player to settle on the ground at x = -6, well clear of the platform, which
    // reaches only to x = -1.5.
    te.Seconds(2.0);
    EXPECT_FALSE(m->m_Activated);
    EXPECT_EQ(m->transform().position(), Vec3(0, 0.8f, 0)) << "still while nobody touches it";

    player.SetPosition(Vec3(0, 2.5f, 0));  // dropped onto it
    te.Seconds(2.0);
    EXPECT_TRUE(m->m_Activated);
    // Two seconds at speed 2 would give 4 units. The lower bound leaves time for the fall before
    // the touch.
    EXPECT_GT(m->transform().position().x, 1.5f) << "rode off towards its way-point";
    EXPECT_TRUE(PlayerMove::GetInstance()->grounded) << "the touch volume is no ground";

    player.SetPosition(Vec3(-6, 1, 0));  // a teleport puts the player back, then the reset
    // The frame lets the engine take in the player's new place before the reset. A player still
    // counted as touching could set the platform off again.
    te.Frames(1);
    RespawnManager::GetInstance()->ResetElements();
    EXPECT_FALSE(m->m_Activated);
    EXPECT_EQ(m->currentWp, 0);
    te.Seconds(2.0);
    // Two seconds without movement show that the reset cleared the activation as well as the
    // position.
    EXPECT_EQ(m->transform().position(), Vec3(0, 0.8f, 0)) << "back at its start, waiting again";
}

TEST(MoveToPoints, WithGizmosDrawsCyanSpheresAtItsWayPoints) {
    // Both settings go through the same scene, and each turn builds a fresh engine because the
    // systems are chosen when it is made.
    for (bool gizmos : {false, true}) {
        StandardConfig standard;
        standard.gizmos = gizmos;
        EngineConfig config;
        config.systems = StandardSystems(standard);
        TestEngine te(config);
        // Two listed way-points, and one marker below the mover that is not
        // listed (drawn too) next to one that is (drawn once).
        LoadMover(te, {{0, 1, 0}, {5, 1, 0}}, {{"speed", 0}, {"movementType", "Loop"}});
        GameObject* mover = FindGameObject("Mover");
        GameObject* marker = CreateGameObject("Marker", &mover->transform);
        // The tag is what gets this child drawn. "Plain", made below, hangs on the same mover
        // without it and must not appear.
        marker->tag = "Waypoint";
        // Relative to the mover, which speed 0 keeps at (0, 1, 0), so the marker's centre is
        // expected at (0, 3, 0).
        marker->transform.SetLocalPosition(Vec3(0, 2, 0));
        GameObject* plain = CreateGameObject("Plain", &mover->transform);
        plain->transform.SetLocalPosition(Vec3(0, 3, 0));
        // W1 is now the second and the third entry, and the list is drawn entry by entry.
        mover->GetComponent<MoveToPoints>()->waypoints.push_back(&FindGameObject("W1")->transform);
        te.Frames(1, kStep);
        DebugDrawSystem* debug = te->GetSystem<DebugDrawSystem>();
        if (!gizmos) {
            EXPECT_EQ(debug, nullptr);
            continue;
        }
        ASSERT_NE(debug, nullptr);
        std::vector<Vec3> centres;
        for (const auto& s : debug->Spheres()) {
            EXPECT_FLOAT_EQ(s.radius, 0.7f);
            EXPECT_EQ(s.color, Color(0, 1, 1, 1));
            centres.push_back(s.center);
        }
        // Compares the order too: list entries come in list order, with the tagged child after
        // them.
        EXPECT_EQ(centres, (std::vector<Vec3>{{0, 1, 0}, {5, 1, 0}, {5, 1, 0}, {0, 3, 0}}))
            << "each list entry (W1 is listed twice), then the unlisted marker";
    }
}
