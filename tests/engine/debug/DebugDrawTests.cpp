// Debug drawing: kept and drawn only in runs with gizmos.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/debug/Debug.h"
#include "engine/debug/DebugDrawSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"
#include "support/TestEngine.h"

namespace {
// The flag decides whether the list of systems includes DebugDrawSystem: without gizmos, GetSystem
// gives null for it.
EngineConfig WithGizmos(bool gizmos) {
    StandardConfig standard;
    standard.gizmos = gizmos;
    EngineConfig config;
    config.systems = StandardSystems(standard);
    return config;
}

// One shape of each kind, so a test can expect exactly one entry in each of the system's lists.
void DrawSome() {
    Debug::DrawLine(Vec3(0, 0, 5), Vec3(3, 0, 5), Color(1, 0, 0, 1));
    Debug::DrawSphere(Vec3(0, 1, 6), 0.3f);
    Debug::DrawLabel(Vec3(0, 2, 6), "way-point 1");
}

struct Frame {
    std::size_t meshes = 0;  // instances over all batches
    std::size_t uiVertices = 0;
};
// Builds into a new RenderFrame without running an engine frame. A test can therefore call it
// before and after drawing and put the difference down to the drawing alone.
Frame Build(TestEngine& te) {
    RenderFrame frame;
    te->GetSystem<RenderSystem>()->BuildFrame(frame, 1280, 720);
    Frame f;
    // Equal meshes share a batch, so the number of batches alone would miss added instances.
    for (const BatchDraw& b : frame.batches) f.meshes += b.count;
    f.uiVertices = frame.ui.Vertices().size();
    return f;
}

TEST(DebugDraw, WithoutGizmosNothingIsKeptOrDrawn) {
    TestEngine te(WithGizmos(false));
    te->CreateObject("Cam")->AddComponent<Camera>();
    te.Frames(1);
    // The baseline is measured, not taken as zero, so anything else the frame holds doesn't
    // matter. The draw calls below must also work with no system to receive them.
    const Frame before = Build(te);
    EXPECT_FALSE(Debug::Enabled());
    DrawSome();
    EXPECT_EQ(te->GetSystem<DebugDrawSystem>(), nullptr);
    const Frame after = Build(te);
    EXPECT_EQ(after.meshes, before.meshes);
    EXPECT_EQ(after.uiVertices, before.uiVertices);
}

TEST(DebugDraw, WithGizmosTheFramesDrawingShowsUntilTheNextFrameBegins) {
    TestEngine te(WithGizmos(true));
    te->CreateObject("Cam")->AddComponent<Camera>();
    // The start of a frame clears earlier drawing, so shapes have to be drawn after this call and
    // built before the next one.
    te.Frames(1);
    const Frame plain = Build(te);
    ASSERT_TRUE(Debug::Enabled());
    DrawSome();
    auto* debug = te->GetSystem<DebugDrawSystem>();
    ASSERT_EQ(debug->Lines().size(), 1u);
    EXPECT_EQ(debug->Lines()[0].to, Vec3(3, 0, 5));
    EXPECT_EQ(debug->Spheres().size(), 1u);
    EXPECT_EQ(debug->Labels().size(), 1u);
    const Frame drawn = Build(te);
    EXPECT_GE(drawn.meshes, plain.meshes + 2) << "a line (one or more pieces) and a sphere";
    EXPECT_GT(drawn.uiVertices, plain.uiVertices) << "the label's text";
    te.Frames(1);
    EXPECT_TRUE(debug->Lines().empty());
    EXPECT_EQ(Build(te).meshes, plain.meshes);
}

TEST(DebugDraw, ALongLineStaysThinNearTheCamera) {
    TestEngine te(WithGizmos(true));
    te->CreateObject("Cam")->AddComponent<Camera>();
    te.Frames(1);
    // The half transparent colour is there to show that alpha is ignored: the instance below comes
    // out with alpha 1.
    Debug::DrawLine(Vec3(0, -1, 1), Vec3(0, -1, 200), Color(1, 0, 0, 0.5f));
    RenderFrame frame;
    te->GetSystem<RenderSystem>()->BuildFrame(frame, 1280, 720);
    // The scene has no meshes of its own, so the one batch is the line, and its pieces are
    // instances within it.
    ASSERT_EQ(frame.batches.size(), 1u);
    const BatchDraw& b = frame.batches[0];
    ASSERT_GT(b.count, 2u) << "drawn in pieces";
    EXPECT_TRUE(b.unlit);
    EXPECT_FALSE(b.transparent) << "drawn solid, so it never sorts behind the world";
    EXPECT_EQ(b.instances[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(b.dirtyBegin, 0u);
    EXPECT_EQ(b.dirtyEnd, b.count) << "written whole every frame";
    EXPECT_TRUE(frame.shadowBatches.empty()) << "casts no shadow";
    // The piece nearest the camera is a few pixels thick: well under 0.1 units.
    EXPECT_LT(glm::length(Vec3(b.instances[0].model[0])), 0.1f);
}

TEST(DebugDraw, ItsBatchesTakeIdsTheWorldsBatchesDoNotUse) {
    TestEngine te(WithGizmos(true));
    te->CreateObject("Cam")->AddComponent<Camera>();
    // Three different meshes give three world batches. Box is among them because lines are drawn
    // as boxes too, and the two box batches must stay apart.
    for (const char* mesh : {"Box", "Capsule", "Cone"}) {
        GameObject* go = te->CreateObject(mesh);
        go->transform.SetPosition(Vec3(0, 0, 6));
        go->AddComponent<MeshRenderer>()->mesh = mesh;
    }
    te.Frames(1);
    DrawSome();
    RenderFrame frame;
    te->GetSystem<RenderSystem>()->BuildFrame(frame, 1280, 720);
    ASSERT_EQ(frame.batches.size(), 5u) << "three of the world, a box and a sphere batch";
    // The set drops repeated ids, so equal sizes mean that no two batches share one.
    std::set<uint32_t> ids;
    for (const BatchDraw& b : frame.batches) ids.insert(b.id);
    EXPECT_EQ(ids.size(), frame.batches.size());
}

// Drawing is enabled here, so the missing camera is the reason that no instance comes out.
TEST(DebugDraw, NothingIsDrawnWithoutACamera) {
    TestEngine te(WithGizmos(true));
    te.Frames(1);
    DrawSome();
    const Frame f = Build(te);
    EXPECT_EQ(f.meshes, 0u);
}
}  // namespace
