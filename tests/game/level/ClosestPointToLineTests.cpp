// ClosestPointToLine draws its construction in runs with gizmos, and only there.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/debug/DebugDrawSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "support/TestEngine.h"

namespace {
// Checks the lines ClosestPointToLine hands to the debug draw system. Config builds an engine with
// the gizmos switched on or off, and Load then fills it with the points A, B and P and the
// component that refers to them by name. Each test runs frames before it looks, since the lines
// come from a frame and not from the load.
EngineConfig Config(bool gizmos) {
    StandardConfig standard;
    standard.gizmos = gizmos;
    EngineConfig config;
    config.systems = StandardSystems(standard);
    return config;
}

void Load(TestEngine& te) {
    te->RegisterScene("Line", Json::parse(R"({"objects": [
        {"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [10, 0, 0]}, {"name": "P", "position": [4, 0, 3]},
        {"name": "Aid", "components": [{"type": "ClosestPointToLine", "m_A": "A", "m_B": "B", "m_P": "P"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Line"));
}

TEST(ClosestPointToLine, DrawsTheSegmentAndThePerpendicularWithGizmos) {
    TestEngine te(Config(true));
    Load(te);
    te.Frames(1);
    auto* debug = te->GetSystem<DebugDrawSystem>();
    ASSERT_EQ(debug->Lines().size(), 2u);
    EXPECT_EQ(debug->Lines()[0].from, Vec3(0, 0, 0));
    EXPECT_EQ(debug->Lines()[0].to, Vec3(10, 0, 0));
    EXPECT_EQ(debug->Lines()[1].from, Vec3(4, 0, 3));
    // The foot of P on the x axis keeps P's x of 4 and loses its z of 3.
    EXPECT_NEAR(math::Distance(debug->Lines()[1].to, Vec3(4, 0, 0)), 0.0f, 1e-6f);
    // Past the end the construction goes to the end point.
    FindGameObject("P")->transform.SetPosition(Vec3(14, 0, -2));
    te.Frames(1);
    ASSERT_EQ(debug->Lines().size(), 2u) << "the last frame's lines are gone";
    // P at x = 14 lies at t = 1.4 along the segment, so t is held at 1 and the foot is B.
    EXPECT_NEAR(math::Distance(debug->Lines()[1].to, Vec3(10, 0, 0)), 0.0f, 1e-6f);
}

TEST(ClosestPointToLine, DrawsNothingWithoutGizmos) {
    TestEngine te(Config(false));
    Load(te);
    te.Frames(2);
    // No debug system exists here at all, so the two frames also show that the component runs
    // without one.
    EXPECT_EQ(te->GetSystem<DebugDrawSystem>(), nullptr);
}
}  // namespace
