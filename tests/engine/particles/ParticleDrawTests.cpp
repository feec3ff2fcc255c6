// Particles on their way to the picture: grouped by sprite and blending into
// one draw each however many there are, see-through ones far to near, and
// drawn for real through OpenGL (Mesa's offscreen driver when there is no X
// display; skipped where neither works). The drawing test's name holds
// "GlRender", which the sanitizer pass runs without leak checks (Mesa's own).
#include <cstdlib>

#include "ParticleTestSupport.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/StandardSystems.h"

namespace {
ParticleInstance At(float z) {
    ParticleInstance p;
    p.position = Vec3(0, 0, z);
    return p;
}

// Fields of a system that shows `count` still particles at once and keeps them.
Json Still(int count, const char* blend = "Alpha", const char* sprite = ParticleSystem::kSoftSprite) {
    return {{"rateOverTime", 0}, {"bursts", {{{"time", 0}, {"count", count}}}},
            {"loop", false},     {"startLifetime", 100},
            {"startSpeed", 0},   {"startSize", 1},
            {"shape", "Sphere"}, {"radius", 0.5},
            {"blend", blend},    {"sprite", sprite}};
}
}  // namespace

TEST(ParticleDrawList, GroupsBySpriteAndBlendingAndOrdersSeeThroughOnesFarToNear) {
    ParticleDrawList list;
    list.Batch("a", ParticleBlend::Additive).instances.push_back(At(1));
    list.Batch("a", ParticleBlend::Alpha).instances.push_back(At(1));
    list.Batch("a", ParticleBlend::Alpha).instances.push_back(At(9));
    list.Batch("b", ParticleBlend::Alpha).instances.push_back(At(5));
    list.Batch("a", ParticleBlend::Alpha).instances.push_back(At(3));
    ASSERT_EQ(list.BatchCount(), 3u);
    list.Sort(Vec3(0.0f), kForward);
    EXPECT_EQ(list.BatchAt(0).sprite, "a");
    EXPECT_EQ(list.BatchAt(0).blend, ParticleBlend::Alpha);
    EXPECT_EQ(list.BatchAt(1).sprite, "b");
    EXPECT_EQ(list.BatchAt(2).blend, ParticleBlend::Additive) << "glows go last";
    const auto& a = list.BatchAt(0).instances;
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].position.z, 9.0f);
    EXPECT_EQ(a[1].position.z, 3.0f);
    EXPECT_EQ(a[2].position.z, 1.0f);
    list.Clear();
    EXPECT_EQ(list.BatchCount(), 0u);
    EXPECT_TRUE(list.Empty());
}

TEST(ParticleDrawList, DrawCallsStayFlatHoweverManyParticles) {
    // Headless: the counts are those the GL backend would issue.
    struct Case {
        int systems, each;
    };
    int calls[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Case c = i == 0 ? Case{1, 10} : Case{50, 40};
        TestEngine te;
        GameObject* cam = te->CreateObject("Camera");
        cam->transform.SetPosition(Vec3(0, 5, -30));
        cam->AddComponent<Camera>();
        for (int s = 0; s < c.systems; ++s) {
            MakeSystem(Still(c.each), Vec3(float(s % 10), 0.0f, float(s / 10)));
            MakeSystem(Still(c.each, "Additive", ParticleSystem::kStarSprite),
                       Vec3(float(s % 10), 2.0f, 0.0f));
        }
        te.Frames(1);
        const RenderStats& stats = te->GetSystem<RenderSystem>()->Stats();
        EXPECT_EQ(stats.particles, 2 * c.systems * c.each);
        calls[i] = stats.particleDrawCalls;
    }
    EXPECT_EQ(calls[0], 2) << "one draw per sprite and blending";
    EXPECT_EQ(calls[1], calls[0]) << "2,000 particles in 50 systems still draw as two";
}

TEST(ParticleDrawList, WithoutACameraNothingIsGathered) {
    TestEngine te;
    MakeSystem(Still(10));
    te.Frames(1);
    EXPECT_EQ(te->GetSystem<RenderSystem>()->Stats().particles, 0);
}

class ParticleGlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Screen::SetTargetFrameRate(0);
    }
    void TearDown() override {
        Screen::SetTargetFrameRate(60);
        Screen::SetSize(1280, 720);
    }
    static EngineConfig Windowed() {
        StandardConfig c;
        c.headless = false;
        c.width = 320;
        c.height = 180;
        c.vsync = false;
        EngineConfig config;
        config.systems = StandardSystems(c);
        return config;
    }
    static Vec4 Around(const ImageData& img, int cx, int cy) {
        Vec4 sum(0.0f);
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) sum += img.Pixel(x, y);
        return sum / 25.0f;
    }
};

TEST_F(ParticleGlRenderTest, SoftSpritesShowOverTheWorldAndHideBehindIt) {
    TestEngine te(Windowed());
    RenderSystem& rs = *te->GetSystem<RenderSystem>();
    if (!rs.HasWindow()) GTEST_SKIP() << "no display and no offscreen video driver: nothing to draw on";
    GameObject* cam = te->CreateObject("Camera");
    cam->transform.SetPosition(Vec3(0, 0, -6));
    cam->AddComponent<Camera>();
    // A dark wall on the right half; a bright cloud left in front of it and
    // one on the right behind it.
    GameObject* wall = te->CreateObject("Wall");
    wall->transform.SetPosition(Vec3(2.5f, 0, 0));
    wall->transform.SetLocalScale(Vec3(4, 6, 0.2f));
    auto* mesh = wall->AddComponent<MeshRenderer>();
    mesh->material.color = Color(0.1f, 0.1f, 0.4f, 1);
    mesh->material.unlit = true;
    Json bright = Still(30);
    bright["startSize"] = 1.5;
    bright["startColor"] = {1, 0.9, 0.2, 1};
    MakeSystem(bright, Vec3(-1.6f, 0, -1));
    MakeSystem(bright, Vec3(2.5f, 0, 2));
    te.Frames(2);
    EXPECT_EQ(rs.Stats().particleDrawCalls, 1);
    EXPECT_EQ(rs.Stats().particles, 60);
    ImageData img;
    ASSERT_TRUE(rs.Capture(img));
    Vec4 left = Around(img, 160 - 55, 90);
    EXPECT_GT(left.x, 0.8f) << "the yellow cloud is drawn";
    EXPECT_GT(left.y, 0.7f);
    EXPECT_LT(left.z, 0.5f);
    Vec4 right = Around(img, 160 + 45, 90);
    EXPECT_LT(right.x, 0.2f) << "the cloud behind the wall stays hidden";
    EXPECT_GT(right.z, 0.3f);
}
