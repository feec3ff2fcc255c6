// Draws real frames through OpenGL. Needs a display: Xvfb, or Mesa's
// offscreen driver (chosen here when there is no X display).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/StandardSystems.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

namespace {
// Runs small scenes through a whole engine and judges them by captured pixels and by the
// renderer's counters. WithSystems turns a StandardConfig into the EngineConfig a TestEngine is
// built from. The OpenGL tests then fetch the RenderSystem, skip when it has no window, create
// objects, run frames and only afterwards capture. Pixel checks go through Around, and At adds the
// projection from a world point. The fixture's tests share the process environment and Screen's
// static settings, which outlive each engine.
EngineConfig WithSystems(const StandardConfig& c) {
    EngineConfig config;
    config.systems = StandardSystems(c);
    return config;
}

class GlRenderTest : public ::testing::Test {
protected:
    // The variable must be set before a test builds its engine, since SDL reads it when it starts
    // video. An empty DISPLAY counts as no display, but a driver the caller has already chosen is
    // left alone.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Screen::SetTargetFrameRate(0);  // no pacing sleeps in tests
    }
    // Screen's settings are static, so later tests would otherwise inherit a small screen with
    // pacing off. googletest runs this after a skip or a failed assertion too.
    void TearDown() override {
        Screen::SetTargetFrameRate(60);
        Screen::SetSize(1280, 720);
    }
    static StandardConfig Windowed(int w, int h) {
        StandardConfig c;
        c.headless = false;
        c.width = w;
        c.height = h;
        c.vsync = false;
        return c;
    }
    // A red box in front of the camera on green ground, lit from behind the
    // camera, with a blue panel in the canvas's bottom-left corner.
    static void BuildScene(Engine& e) {
        // Camera and box share x 0 and height 1 and the camera is not turned, so the box's centre
        // projects onto the middle of the picture. The pixel checks rely on that.
        GameObject* cam = e.CreateObject("Camera");
        cam->transform.SetPosition(Vec3(0, 1, -5));
        cam->AddComponent<Camera>();
        GameObject* sun = e.CreateObject("Sun");
        sun->transform.SetRotation(math::Euler(30, 20, 0));
        sun->AddComponent<Light>();
        GameObject* box = e.CreateObject("Box");
        box->transform.SetPosition(Vec3(0, 1, 0));
        box->transform.SetLocalScale(Vec3(1.5f));
        box->AddComponent<MeshRenderer>()->material.color = Color(0.9f, 0.1f, 0.1f, 1);
        GameObject* ground = e.CreateObject("Ground");
        ground->transform.SetLocalScale(Vec3(30, 1, 30));
        auto* g = ground->AddComponent<MeshRenderer>();
        g->mesh = "Plane";
        g->material.color = Color(0.3f, 0.7f, 0.3f, 1);
        GameObject* canvas = e.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* panel = e.CreateObject("Panel", &canvas->transform);
        auto* rt = panel->AddComponent<RectTransform>();
        // With both anchors and the pivot at (0, 0) the panel hangs on one point, so sizeDelta is
        // its whole size, growing up and right from the corner.
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2(0.0f);
        rt->sizeDelta = Vec2(300, 300);
        panel->AddComponent<Image>()->color = Color(0.1f, 0.2f, 0.9f, 1);
        GameObject* label = e.CreateObject("Label", &canvas->transform);
        auto* lrt = label->AddComponent<RectTransform>();
        // The anchors span the top edge, so a sizeDelta.x of 0 means as wide as the canvas. The
        // pivot makes the 150 units hang down from that edge: 25 rows in a picture 180 high, the
        // rows the title check scans.
        lrt->anchorMin = Vec2(0, 1);
        lrt->anchorMax = Vec2(1, 1);
        lrt->pivot = Vec2(0.5f, 1.0f);
        lrt->sizeDelta = Vec2(0, 150);
        auto* text = label->AddComponent<Text>();
        text->text = "HAT HEIST";
        text->fontSize = 120;
        text->color = Color(1, 1, 1, 1);
    }
};

// Average colour of a small square around a pixel (top-left origin).
Vec4 Around(const ImageData& img, int cx, int cy) {
    // Averages 5 x 5 = 25 pixels, so one odd pixel can't decide a check. Nothing is clamped: cx
    // and cy must lie at least 2 pixels inside the picture.
    Vec4 sum(0.0f);
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x, ++n) sum += img.Pixel(x, y);
    return sum / static_cast<float>(n);
}

TEST_F(GlRenderTest, DrawsTheWorldAndTheCanvasIntoARealPicture) {
    std::string dir = MakeTempDir("hh-render");
    std::string shot = dir + "/frame.png";
    StandardConfig config = Windowed(320, 180);
    config.screenshotPath = shot;
    {
        // The engine lives in this inner block because the screenshot file is there only once it
        // has shut down; the file is loaded after the block.
        TestEngine engine(WithSystems(config));
        RenderSystem& rs = *engine->GetSystem<RenderSystem>();
        if (!rs.HasWindow()) GTEST_SKIP() << "no display and no offscreen video driver: nothing to draw on";
        BuildScene(engine.engine());
        engine.Frames(3);
        EXPECT_EQ(rs.Stats().meshBatches, 2);
        EXPECT_EQ(rs.Stats().canvasDrawCalls, 2) << "panel, then the font's glyphs";

        ImageData img;
        ASSERT_TRUE(rs.Capture(img));
        ASSERT_EQ(img.width, 320);
        ASSERT_EQ(img.height, 180);
        Vec4 centre = Around(img, 160, 100);
        EXPECT_GT(centre.x, 0.45f) << "the red box is in the middle";
        EXPECT_LT(centre.y, 0.25f);
        EXPECT_LT(centre.z, 0.25f);
        // The panel's 300 of 1080 units are 50 of the 180 rows, so the square read here, columns
        // 13 to 17 and rows 168 to 172, lies well inside it.
        Vec4 corner = Around(img, 15, 170);
        EXPECT_GT(corner.z, 0.7f) << "the canvas panel covers the bottom-left corner";
        EXPECT_LT(corner.x, 0.3f);
        // The level camera puts the horizon at half height, row 90: row 40 is above it and row 170
        // below. Column 300 is clear of the box and the panel.
        Vec4 sky = Around(img, 300, 40);
        EXPECT_GT(sky.z, sky.x) << "sky above the horizon";
        Vec4 ground = Around(img, 300, 170);
        EXPECT_GT(ground.y, ground.x) << "green ground below";
        // The title's white glyphs over the sky at the top middle.
        int white = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 100; x < 220; ++x)
                if (glm::all(glm::greaterThan(Vec3(img.Pixel(x, y)), Vec3(0.95f)))) ++white;
        EXPECT_GT(white, 15);
    }
    ImageData written;
    ASSERT_TRUE(written.Load(shot)) << "the screenshot of the last frame is written at the end";
    EXPECT_EQ(written.width, 320);
    EXPECT_GT(Around(written, 160, 100).x, 0.45f);
    std::filesystem::remove_all(dir);
}

TEST_F(GlRenderTest, CanvasKeepsItsPlaceOnAWideScreen) {
    TestEngine engine(WithSystems(Windowed(480, 216)));  // 20:9, like 2400 x 1080
    RenderSystem& rs = *engine->GetSystem<RenderSystem>();
    if (!rs.HasWindow()) GTEST_SKIP() << "no display and no offscreen video driver: nothing to draw on";
    BuildScene(engine.engine());
    engine.Frames(1);
    ImageData img;
    ASSERT_TRUE(rs.Capture(img));
    EXPECT_EQ(Screen::width, 480);
    // 300 reference units of 1080 are 60 pixels of 216, whatever the width.
    EXPECT_GT(Around(img, 55, 216 - 5).z, 0.7f);
    // The square around column 66 starts at 64, past the panel's edge at 60; the one around 55
    // ends at 57, still inside.
    EXPECT_LT(Around(img, 66, 216 - 5).z, 0.7f);
    EXPECT_GT(Around(img, 240, 120).x, 0.45f) << "the box stays centred";
}

// Where a world point lands in a captured picture (top-left origin).
Vec4 At(const ImageData& img, const Camera& cam, Vec3 world) {
    // Screen points count y from the bottom and picture rows from the top, hence the flip: in a
    // picture 180 high, y 0 is row 179 and y 179 is row 0. Nothing checks that the point is in
    // view.
    Vec3 p = cam.WorldToScreenPoint(world);
    return Around(img, static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
}

// Two boxes of one batch, each in its own colour; then one fades, one moves,
// one goes and many come, and the picture follows every change.
TEST_F(GlRenderTest, TintsFadesAndMovesReachThePicture) {
    TestEngine engine(WithSystems(Windowed(320, 180)));
    RenderSystem& rs = *engine->GetSystem<RenderSystem>();
    if (!rs.HasWindow()) GTEST_SKIP() << "no display and no offscreen video driver: nothing to draw on";
    GameObject* camObject = engine->CreateObject("Camera");
    camObject->transform.SetPosition(Vec3(0, 1, -5));
    Camera* cam = camObject->AddComponent<Camera>();
    GameObject* sun = engine->CreateObject("Sun");
    sun->transform.SetRotation(math::Euler(30, 20, 0));
    sun->AddComponent<Light>();
    GameObject* ground = engine->CreateObject("Ground");
    ground->transform.SetLocalScale(Vec3(30, 1, 30));
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = "Plane";
    g->material.color = Color(0.3f, 0.7f, 0.3f, 1);
    auto box = [&](Vec3 pos, Color color) {
        GameObject* go = engine->CreateObject("Box");
        go->transform.SetPosition(pos);
        go->transform.SetLocalScale(Vec3(0.8f));
        auto* r = go->AddComponent<MeshRenderer>();
        r->material.color = color;
        return r;
    };
    const Vec3 left(-1.5f, 1, 0), right(1.5f, 1, 0), middle(0, 1, 0);
    MeshRenderer* red = box(left, Color(0.9f, 0.1f, 0.1f, 1));
    MeshRenderer* blue = box(right, Color(0.1f, 0.2f, 0.9f, 1));
    engine.Frames(2);
    EXPECT_EQ(rs.Stats().meshBatches, 2) << "the boxes share one batch, the ground has its own";
    ImageData img;
    ASSERT_TRUE(rs.Capture(img));
    Vec4 r = At(img, *cam, left), b = At(img, *cam, right);
    EXPECT_GT(r.x, 0.45f);
    EXPECT_LT(r.z, 0.25f);
    EXPECT_GT(b.z, 0.45f);
    EXPECT_LT(b.x, 0.25f);
    // Read while the middle is still empty, to compare with the red box's old place once it has
    // left. Left and middle have the same height and depth, so they fall on the same row.
    Vec4 behindMiddle = At(img, *cam, middle);

    // A fade shows what is behind; a move leaves its old place empty.
    blue->material.color.w = 0.3f;
    red->transform().SetPosition(middle);
    engine.Frames(1);
    EXPECT_EQ(rs.Stats().meshBatches, 3) << "the see-through box is drawn on its own, after";
    ASSERT_TRUE(rs.Capture(img));
    Vec4 faded = At(img, *cam, right);
    // At alpha 0.3 roughly 0.7 of the background remains, which lifts the red channel well above
    // the solid box's value in b.
    EXPECT_GT(faded.x, b.x + 0.2f) << "the light sky shows through";
    EXPECT_GT(faded.z, faded.x) << "still a blue tint";
    EXPECT_NEAR(At(img, *cam, left).y, behindMiddle.y, 0.1f) << "only ground and sky where the red box was";
    EXPECT_GT(At(img, *cam, middle).x, 0.45f);

    // Many more boxes (the GPU copy grows), then the first one goes (the
    // last takes its place in the batch).
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 40; ++i) row.push_back(box(Vec3(-3.0f + i * 0.15f, 2.2f, 0), Color(1, 1, 0, 1)));
    engine.Frames(1);
    Destroy(red->gameObject());
    engine.Frames(1);
    // The ground, 40 yellow boxes and the faded blue one: 42, with the red box gone.
    EXPECT_EQ(rs.Stats().instances, 1 + 40 + 1);
    ASSERT_TRUE(rs.Capture(img));
    Vec4 yellow = At(img, *cam, Vec3(-3.0f + 39 * 0.15f, 2.2f, 0));
    EXPECT_GT(yellow.x, 0.6f);
    EXPECT_GT(yellow.y, 0.6f);
    EXPECT_LT(yellow.z, 0.3f);
    Vec4 gone = At(img, *cam, middle);
    EXPECT_GT(gone.z, gone.x) << "sky where the red box was";
}

// The headless backend reports what OpenGL issues for the same scene.
TEST_F(GlRenderTest, HeadlessCountsWhatOpenGlDraws) {
    // Index 0 holds the headless run, 1 the OpenGL run. Each has its own engine, and a skip in the
    // second pass ends the test before the comparisons.
    RenderStats counts[2];
    for (int gl = 0; gl < 2; ++gl) {
        StandardConfig config = Windowed(320, 180);
        config.headless = gl == 0;
        TestEngine engine(WithSystems(config));
        RenderSystem& rs = *engine->GetSystem<RenderSystem>();
        if (gl && !rs.HasWindow())
            GTEST_SKIP() << "no display and no offscreen video driver: nothing to draw on";
        BuildScene(engine.engine());
        // Behind the camera, which stands at z -5 and looks along +z. It gives both runs one
        // culled object, so the culling count is tested with something to count.
        GameObject* far = engine->CreateObject("Behind");
        far->transform.SetPosition(Vec3(0, 1, -40));
        far->AddComponent<MeshRenderer>()->mesh = "Sphere";
        engine.Frames(2);
        counts[gl] = rs.Stats();
    }
    EXPECT_EQ(counts[0].drawCalls, counts[1].drawCalls);
    EXPECT_EQ(counts[0].meshBatches, counts[1].meshBatches);
    EXPECT_EQ(counts[0].instances, counts[1].instances);
    EXPECT_EQ(counts[0].shadowBatches, counts[1].shadowBatches);
    EXPECT_EQ(counts[0].shadowInstances, counts[1].shadowInstances);
    EXPECT_EQ(counts[0].culled, 1);
    EXPECT_EQ(counts[1].culled, 1);
    EXPECT_EQ(counts[0].canvasDrawCalls, counts[1].canvasDrawCalls);
}

TEST(HeadlessRender, ScreenshotAskedWithoutADisplayIsAnErrorNotACrash) {
    StandardConfig config;
    config.screenshotPath = "/tmp/never-written.png";
    // Declared outside the block so that it outlives the engine: a second error logged at shutdown
    // would make the count 2.
    LogCapture log;
    {
        TestEngine engine(WithSystems(config));
        engine.Frames(1);
        EXPECT_FALSE(engine->GetSystem<RenderSystem>()->WritePendingScreenshot());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
}  // namespace
