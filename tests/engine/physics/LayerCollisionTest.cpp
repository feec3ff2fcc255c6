// Layers that never meet: no contacts, no trigger calls; the layers come
// from content/data/Physics.json, whose faults leave every layer meeting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsTestUtil.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestEngine.h"

namespace {
// Length of one step in seconds, so Fly's 60 and 120 frames are 1.2 s and 2.4 s of simulated time.
constexpr float kStep = 0.02f;

// A ball on `ballLayer` flying through a trigger cube on `zoneLayer`, and
// falling onto a floor on `zoneLayer` afterwards.
struct Meeting {
    // Counts trigger enters heard by the zone. One pass through it should give exactly 1, so a
    // repeated enter fails the test too.
    int enters = 0;
    bool restsOnFloor = false;
};
// Runs one scene in its own engine, so a pair ignored in one case can't leak into the next. setUp
// is called before any object exists, which means the colliders meet under rules that are already
// in place.
Meeting Fly(int ballLayer, int zoneLayer, const std::function<void(PhysicsSystem&)>& setUp) {
    TestEngine te;
    setUp(*te->GetSystem<PhysicsSystem>());
    GameObject* zone = MakeBox("Zone", Vec3(0, 0, 0), Vec3(1), true);
    zone->layer = zoneLayer;
    auto* rec = zone->AddComponent<PhysicsRecorder>();
    MakeBox("Floor", Vec3(3, -3, 0), Vec3(6, 1, 6))->layer = zoneLayer;
    Rigidbody* ball = MakeBall("Ball", Vec3(-2, 0, 0), 0.5f, false);
    ball->gameObject()->layer = ballLayer;
    te.Frames(1, kStep);
    // 60 steps of 0.02 s at speed 5 cover 6 units, taking the ball from x = -2 through the zone to
    // about x = 4. That is above the floor, which spans x 0 to 6.
    ball->SetVelocity(Vec3(5, 0, 0));
    te.Frames(60, kStep);
    ball->SetVelocity(Vec3(0.0f));
    ball->useGravity = true;
    te.Frames(120, kStep);
    // The floor's top is at y = -2.5, so a resting ball of radius 0.5 has its centre near -2. A
    // ball that ignores the floor falls well past -3 in the 2.4 s.
    return {rec->Count("enter"), ball->position().y > -3.0f};
}
}  // namespace

TEST(LayerCollisions, IgnoredLayersNeverMeetOthersDo) {
    struct Case {
        const char* what;
        int ball, zone;
        std::function<void(PhysicsSystem&)> setUp;
        bool meet;
    };
    const Case cases[] = {
        {"every layer meets by default", 3, 4, [](PhysicsSystem&) {}, true},
        {"an ignored pair", 3, 4, [](PhysicsSystem& p) { p.IgnoreLayerCollision(3, 4); }, false},
        {"either order", 3, 4, [](PhysicsSystem& p) { p.IgnoreLayerCollision(4, 3); }, false},
        {"ignored, then met again", 3, 4,
         [](PhysicsSystem& p) {
             p.IgnoreLayerCollision(3, 4);
             p.IgnoreLayerCollision(3, 4, false);
         },
         true},
        {"another pair ignored", 3, 4, [](PhysicsSystem& p) { p.IgnoreLayerCollision(3, 5); }, true},
        {"a layer ignoring itself", 6, 6, [](PhysicsSystem& p) { p.IgnoreLayerCollision(6, 6); }, false},
        {"layers outside 0-31 change nothing", 3, 4, [](PhysicsSystem& p) { p.IgnoreLayerCollision(3, 40); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Meeting m = Fly(c.ball, c.zone, c.setUp);
        EXPECT_EQ(m.enters, c.meet ? 1 : 0) << "trigger calls";
        EXPECT_EQ(m.restsOnFloor, c.meet) << "contacts";
    }
}

TEST(LayerCollisions, TheDataFileSetsThemAndABadOneIsRefusedWhole) {
    struct Case {
        const char* what;
        const char* text;
        bool ignored;  // layers 3 and 4
        int errors;
    };
    // In the second row the pair [3, 4] is valid, but the bad [7, 32] beside it must keep it from
    // being applied as well.
    const Case cases[] = {
        {"a good file", R"({"_why": "x", "ignoreLayerCollisions": [[3, 4], [7, 7]]})", true, 0},
        {"a layer out of range", R"({"ignoreLayerCollisions": [[3, 4], [7, 32]]})", false, 1},
        {"a fraction", R"({"ignoreLayerCollisions": [[3, 4.5]]})", false, 1},
        {"not a pair", R"({"ignoreLayerCollisions": [[3, 4, 5]]})", false, 1},
        {"an unknown member", R"({"ignoreLayerCollisions": [[3, 4]], "gravity": 9})", false, 1},
        {"not JSON", "{ignore", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = MakeTempDir("hh-layers");
        std::filesystem::create_directories(dir + "/data");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the engine starts.
        std::ofstream(dir + "/data/Physics.json") << c.text;
        EngineConfig config;
        config.contentDir = dir;
        // Capturing begins before the engine is built, so errors logged while it starts are
        // counted.
        LogCapture log;
        Log::SetEcho(false);
        TestEngine te(config);
        Log::SetEcho(true);
        auto* physics = te->GetSystem<PhysicsSystem>();
        EXPECT_EQ(physics->GetIgnoreLayerCollision(3, 4), c.ignored);
        // No row names layers 3 and 5, so they must go on meeting whatever the file holds.
        EXPECT_FALSE(physics->GetIgnoreLayerCollision(3, 5));
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        std::filesystem::remove_all(dir);
    }
}
