// A child standing on a moving platform rides along at the platform's own
// speed whatever the frame rate: the probe reports the true speed and the
// player's carry follows it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/level/MovingPlatform.h"
#include "game/player/PlayerMove.h"
#include "support/TestEngine.h"

namespace {
// Ground with its top at y = 0; a 3 x 3 platform (top at y = 1) that slides
// 6 units along +x at 2 units/s from x = -3, pausing 0.5 s at each end; the
// player dropped onto its middle.
void LoadRide(TestEngine& te) {
    Json scene = Json::parse(R"({"objects":[
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[40,1,40]}]},
      {"name":"Main Camera","position":[0,6,-10],"rotation":[20,0,0]},
      {"name":"Platform","tag":"MovingPlatform","position":[-3,0.8,0],"components":[
        {"type":"Rigidbody","isKinematic":true,"useGravity":false,"interpolation":"Interpolate"},
        {"type":"BoxCollider","size":[3,0.4,3]},
        {"type":"PlatformMover","travel":[6,0,0],"speed":2,"pause":0.5},
        {"type":"MovingPlatform"}]},
      {"template":"Player","position":[-3,2.05,0]}]})");
    te->RegisterScene("Ride", scene);
    ASSERT_TRUE(te->LoadSceneNow("Ride"));
}

struct Ride {
    TestEngine te;
    GameObject* platform = nullptr;
    MovingPlatform* probe = nullptr;
    PlayerMove* player = nullptr;
    Ride() {
        LoadRide(te);
        platform = FindGameObject("Platform");
        probe = platform->GetComponent<MovingPlatform>();
        player = PlayerMove::GetInstance();
    }
    float PlayerX() const { return player->transform().position().x; }
    float PlatformX() const { return platform->transform.position().x; }
};

const int kFrameRates[] = {30, 60, 120};
}  // namespace

TEST(PlatformCarry, ProbeReportsTheTrueSpeedAtAnyFrameRate) {
    for (int fps : kFrameRates) {
        Ride r;
        const float dt = 1.0f / static_cast<float>(fps);
        r.te.Seconds(1.0, dt);  // well inside the outbound slide
        for (int f = 0; f < fps; ++f) {
            r.te.Frames(1, dt);
            // Read as the player's carry reads it: inside a physics step.
            Clock& clock = Time::Current();
            float frameTime = clock.deltaTime;
            clock.deltaTime = clock.fixedDeltaTime;
            Vec3 v = r.probe->GetVelocity();
            clock.deltaTime = frameTime;
            ASSERT_NEAR(v.x, 2.0f, 0.02f) << fps << " frames a second, frame " << f;
            ASSERT_NEAR(v.z, 0.0f, 1e-4f);
        }
    }
}

TEST(PlatformCarry, StandingChildRidesAtThePlatformsSpeedAndStaysOn) {
    for (int fps : kFrameRates) {
        Ride r;
        const float dt = 1.0f / static_cast<float>(fps);
        r.te.Seconds(1.0, dt);
        ASSERT_TRUE(r.player->grounded) << fps;
        // One second of steady sliding: the rider covers what the platform does.
        float player0 = r.PlayerX(), platform0 = r.PlatformX();
        r.te.Seconds(1.0, dt);
        float platformMoved = r.PlatformX() - platform0;
        ASSERT_NEAR(platformMoved, 2.0f, 0.05f) << fps;
        EXPECT_NEAR(r.PlayerX() - player0, platformMoved, 0.05f) << fps << " frames a second";
        // Out to the far end, back again and out once more: never thrown off.
        float worstOffset = 0.0f;
        for (int f = 0; f < 8 * fps; ++f) {
            r.te.Frames(1, dt);
            worstOffset = std::max(worstOffset, std::fabs(r.PlayerX() - r.PlatformX()));
        }
        EXPECT_LT(worstOffset, 0.5f) << fps << " frames a second";
        EXPECT_TRUE(r.player->grounded) << fps;
        EXPECT_NEAR(r.player->transform().position().y, 2.0f, 0.05f)
            << "still on the platform's top, " << fps;
    }
}
