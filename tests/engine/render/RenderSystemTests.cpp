/*
 * Checks what the render system would draw, with no window open. Each test puts cameras, meshes, a
 * light or a canvas into a headless engine, runs a frame, then reads either the statistics of that
 * frame or a RenderFrame filled on demand by BuildFrame. The last two tests leave the render
 * system out: they check the matrices of a bare CameraView, and the mapping of a Camera component
 * to screen pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/TestEngine.h"

namespace {
// GoogleTest builds a new fixture for each test, so every test starts with its own engine and sees
// none of the objects of another.
class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystem& System() { return *engine->GetSystem<RenderSystem>(); }
    // The mesh name doubles as the object's name, so many objects share one name; tests keep the
    // returned pointer instead of searching. The component belongs to its object and goes with it.
    MeshRenderer* Mesh(const std::string& mesh, Vec3 pos, Color color) {
        GameObject* go = engine->CreateObject(mesh);
        go->transform.SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = color;
        return r;
    }
    Camera* MakeCamera(const std::string& name, Vec3 pos, int priority) {
        GameObject* go = engine->CreateObject(name);
        go->transform.SetPosition(pos);
        auto* c = go->AddComponent<Camera>();
        c->priority = priority;
        return c;
    }
    TestEngine engine;
};

TEST_F(RenderSystemTest, HeadlessByDefaultAndBatchesCoinsAndCharacters) {
    ASSERT_NE(engine->GetSystem<RenderSystem>(), nullptr);
    EXPECT_FALSE(System().HasWindow());
    // The camera is needed for the counts below: without one no batch is built at all.
    MakeCamera("Cam", Vec3(0, 5, -10), 0);
    // All in front of the camera.
    for (int i = 0; i < 300; ++i)
        Mesh("Coin", Vec3((i % 30) * 0.3f - 4.5f, 1, (i / 30) * 0.3f), Color(1, 0.85f, 0.1f, 1));
    for (int i = 0; i < 10; ++i) Mesh("Capsule", Vec3(i - 5, 1, -3), Color(0.2f, 0.5f, 1, 1));
    engine.Frames(1);
    // 300 coins share one mesh and colour, 10 capsules another, so 310 instances fit in two
    // batches.
    EXPECT_EQ(System().Stats().meshBatches, 2);
    EXPECT_EQ(System().Stats().instances, 310);
    EXPECT_EQ(System().Stats().culled, 0);
}

TEST_F(RenderSystemTest, HiddenAndDestroyedMeshesAreNotDrawn) {
    MakeCamera("Cam", Vec3(0, 5, -10), 0);
    MeshRenderer* a = Mesh("Box", Vec3(0), Color(1));
    MeshRenderer* b = Mesh("Box", Vec3(1, 0, 0), Color(1));
    MeshRenderer* c = Mesh("Sphere", Vec3(2, 0, 0), Color(1));
    engine.Frames(1);
    EXPECT_EQ(System().Stats().instances, 3);
    // Three ways to vanish are tried at once: the component disabled, its object inactive, its
    // object destroyed.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    Destroy(c->gameObject());
    engine.Frames(1);
    EXPECT_EQ(System().Stats().instances, 0);
    b->gameObject()->SetActive(true);
    engine.Frames(1);
    // Only b comes back: a is still disabled and c is gone.
    EXPECT_EQ(System().Stats().instances, 1);
}

TEST_F(RenderSystemTest, DrawsThroughTheEnabledCameraOfHighestPriority) {
    Camera* low = MakeCamera("Low", Vec3(1, 0, 0), 1);
    Camera* high = MakeCamera("High", Vec3(2, 0, 0), 5);
    // Same priority as High but made later, so it must lose the tie.
    Camera* tie = MakeCamera("Tie", Vec3(3, 0, 0), 5);
    Mesh("Box", Vec3(0), Color(1));
    engine.Frames(1);
    RenderFrame frame;
    System().BuildFrame(frame, 1280, 720);
    EXPECT_EQ(Camera::Main(), high) << "the first of equal priority";
    EXPECT_EQ(frame.camera.position, Vec3(2, 0, 0));

    high->SetEnabled(false);
    tie->gameObject()->SetActive(false);
    // Camera::Main answers at once here, with no frame run since the cameras changed.
    EXPECT_EQ(Camera::Main(), low);
    low->SetEnabled(false);
    // The same frame object is filled again, so the camera and batches of the earlier call must
    // not linger in it.
    System().BuildFrame(frame, 1280, 720);
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.batches.empty()) << "with no camera nothing of the world is drawn";
    engine.Frames(1);
    EXPECT_EQ(System().Stats().meshBatches, 0);
}

TEST_F(RenderSystemTest, LightShinesAlongItsForwardAndCanvasIsGathered) {
    MakeCamera("Cam", Vec3(0), 0);
    GameObject* sun = engine->CreateObject("Sun");
    // Forward is +z; a pitch of 90 degrees turns it to -y, straight down.
    sun->transform.SetRotation(math::Euler(90, 0, 0));
    sun->AddComponent<Light>()->intensity = 0.5f;
    GameObject* canvas = engine->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* img = engine->CreateObject("Img", &canvas->transform);
    img->AddComponent<RectTransform>();
    img->AddComponent<Image>();
    engine.Frames(1);
    RenderFrame frame;
    System().BuildFrame(frame, 1280, 720);
    ASSERT_TRUE(frame.hasLight);
    EXPECT_NEAR(frame.light.direction.y, -1.0f, 1e-5f) << "pitched 90 degrees down";
    EXPECT_FLOAT_EQ(frame.light.intensity, 0.5f);
    // One image is one quad, drawn as two triangles of three vertices each.
    EXPECT_EQ(frame.ui.Vertices().size(), 6u);
    EXPECT_EQ(System().Stats().canvasDrawCalls, 1);
}

TEST(CameraView, LooksAlongPlusZWithXToTheRight) {
    CameraView v;
    v.position = Vec3(0, 0, -5);
    // The view applies first, then the projection, since points are multiplied on the right.
    Mat4 vp = v.Projection(16.0f / 9.0f) * v.View();
    // Captures vp by reference, so after vp is reassigned below the same lambda uses the new
    // matrix.
    auto ndc = [&](Vec3 p) {
        Vec4 c = vp * Vec4(p, 1.0f);
        return Vec3(c) / c.w;
    };
    EXPECT_NEAR(ndc(Vec3(0)).x, 0.0f, 1e-5f);
    EXPECT_GT(ndc(Vec3(1, 0, 0)).x, 0.0f) << "world right is screen right";
    EXPECT_GT(ndc(Vec3(0, 1, 0)).y, 0.0f);
    EXPECT_LT(std::fabs(ndc(Vec3(0, 0, 0)).z), 1.0f) << "in front of the camera is inside the depth range";
    // From the camera at z = -5 these points lie 4 and 10 units away.
    EXPECT_LT(ndc(Vec3(0, 0, -1)).z, ndc(Vec3(0, 0, 5)).z) << "nearer is smaller depth";
    v.rotation = math::Euler(0, 90, 0);  // now looking along +x
    vp = v.Projection(1.0f) * v.View();
    // The point is 10 units straight ahead of the turned camera at (0, 0, -5), so it lands in the
    // middle.
    EXPECT_NEAR(ndc(Vec3(10, 0, -5)).x, 0.0f, 1e-4f);
}

TEST(CameraComponent, WorldToScreenPointUsesTheScreenSize) {
    TestEngine engine;
    Screen::SetSize(1000, 500);
    GameObject* go = engine->CreateObject("Cam");
    auto* cam = go->AddComponent<Camera>();
    Vec3 centre = cam->WorldToScreenPoint(Vec3(0, 0, 10));
    EXPECT_NEAR(centre.x, 500.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 250.0f, 1e-3f);
    // The z returned is the distance in front of the camera in world units, not a depth between 0
    // and 1.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // Screen y grows upward here: a point above the axis has a larger y.
    EXPECT_GT(cam->WorldToScreenPoint(Vec3(1, 1, 10)).y, 250.0f);
    // The screen size is static and outlives this test, so it must not stay at 1000 by 500 for
    // those that run after.
    Screen::SetSize(1280, 720);
}

}  // namespace
