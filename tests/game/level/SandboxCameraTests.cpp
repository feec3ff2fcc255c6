// The Sandbox's dolly-track camera through the scripted runs: it keeps the
// hero in the picture, near enough to see well, and behind it.
#include <gtest/gtest.h>

#include <cstring>

#include "../player/PlayerTestSupport.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/TrackedDolly.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/level/CameraManager.h"

namespace {
TEST(SandboxCamera, TheBrainShowsTheDollyCameraRiddenBehindTheHero) {
    TestEngine te;
    LoadSandbox(te);
    // The brain is asked for its active camera only after a frame has run.
    te.Frames(1);
    auto* brain = Obj("Main Camera")->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera(), Obj("DollyCam")->GetComponent<VirtualCamera>());
    EXPECT_EQ(CameraManager::GetInstance()->m_DravikBrain.Get(), brain);
    EXPECT_EQ(Camera::Main(), Obj("Main Camera")->GetComponent<Camera>());
}

TEST(SandboxCamera, KeepsTheHeroFramedThroughEveryScript) {
    for (const char* script : {"dummy.txt", "platform.txt", "ramp30.txt", "step.txt"}) {
        // The messages below give just the frame number; the trace adds the script's name to any
        // failure inside this pass of the loop.
        SCOPED_TRACE(script);
        TestEngine te;
        LoadSandbox(te, script);
        PlayerMove* pm = PlayerMove::GetInstance();
        Camera* cam = Obj("Main Camera")->GetComponent<Camera>();
        for (int f = 0; f < 360; ++f) {
            te.Frames(1);
            const Vec3 hero = pm->transform().position();
            // The screen point is divided by the screen's size to get fractions, so the limits
            // below hold at any resolution. A hero at half the width gives x = 0.5.
            const Vec3 seen = cam->WorldToScreenPoint(hero);
            const float x = seen.x / Screen::width, y = seen.y / Screen::height;
            ASSERT_TRUE(x > 0.15f && x < 0.85f && y > 0.1f && y < 0.8f)
                << "frame " << f << ": the hero shows at " << x << ", " << y;
            const float distance = math::Distance(cam->transform().position(), hero);
            ASSERT_GT(distance, 7.0f) << "frame " << f;
            ASSERT_LT(distance, 13.0f) << "frame " << f << ": too far for a small hero on a phone";
            // Behind means a smaller z here: with the hero at z = 10 the camera must be below z =
            // 5. The distance limits alone would also accept a camera in front.
            ASSERT_LT(cam->transform().position().z, hero.z - 5.0f) << "frame " << f << ": behind the hero";
        }
    }
}

TEST(SandboxCamera, SlidesSidewaysAfterAHeroWhoStraysFromTheTrack) {
    TestEngine te;
    LoadSandbox(te, "platform.txt");
    auto* dolly = Obj("DollyCam")->GetComponent<TrackedDolly>();
    te.Seconds(4.0);
    const float x = PlayerMove::GetInstance()->transform().position().x;
    ASSERT_GT(x, 8.0f) << "the hero rides the platform off to the right";
    // The offset is checked against elapsed time, not against x: the hero is already past 8 while
    // the camera has slid only 4, so this pins the pace of the slide.
    EXPECT_NEAR(dolly->m_PathOffset.x, 4.0f, 0.1f) << "one unit a second for four seconds";
}

TEST(SandboxCamera, TheSameScriptGivesTheSameCameraBitForBit) {
    Vec3 pos[2];
    Quat rot[2];
    for (int i = 0; i < 2; ++i) {
        // Each pass builds its own engine, and the pose is copied out before that engine is
        // destroyed at the end of the pass.
        TestEngine te;
        LoadSandbox(te, "dummy.txt");
        te.Seconds(5.0);
        pos[i] = Obj("Main Camera")->transform.position();
        rot[i] = Obj("Main Camera")->transform.rotation();
    }
    // Comparing bytes allows no tolerance and even tells 0.0 from -0.0, so the smallest drift
    // between the two runs fails.
    EXPECT_EQ(std::memcmp(&pos[0], &pos[1], sizeof(Vec3)), 0);
    EXPECT_EQ(std::memcmp(&rot[0], &rot[1], sizeof(Quat)), 0);
}
}  // namespace
