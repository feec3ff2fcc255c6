// The finish volume: only the hero counts; its control goes off at once,
// and the game camera, the "LevelFinish" overlay and the uncovering come
// only once the screen is black, even when the finish comes in the middle
// of a fade.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFlowWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/flow/Fader.h"
#include "game/level/CameraManager.h"

using flow_test::World;

namespace {
bool GameCameraOn() { return CameraManager::GetInstance()->m_Camera->enabled(); }
bool FinishLoaded() { return SceneManager::IsSceneLoaded("LevelFinish"); }
GameObject* Cover() { return World::Find("Fader/Cover"); }
float CoverAlpha() { return Cover()->GetComponent<Image>()->color.w; }
}  // namespace

TEST(Finish, TheHeroRunningThroughStopsAtOnceAndTheOverlayComesOnceTheScreenIsBlack) {
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    Input::SetDeviceAxis("Horizontal", 1.0f);  // towards the gate, 20 units to the right
    int frames = 0;
    while (!World::Player()->m_DisabledMovement && frames++ < 300) w.Step(1);
    ASSERT_LT(frames, 300) << "the hero reached the gate";
    EXPECT_GT(World::Player()->transform().position().x, 17.0f);
    EXPECT_TRUE(GameCameraOn());
    EXPECT_FALSE(FinishLoaded());
    EXPECT_TRUE(Cover()->activeSelf()) << "the screen starts going dark";
    w.Seconds(0.6f);
    EXPECT_TRUE(GameCameraOn()) << "still fading";
    EXPECT_FALSE(FinishLoaded());
    EXPECT_LT(CoverAlpha(), 1.0f);
    w.Seconds(0.15f);
    EXPECT_FALSE(GameCameraOn());
    EXPECT_TRUE(FinishLoaded());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Level3") << "added over the level";
    // The level's cover uncovers again for the dialog. The hero no longer
    // takes the stick, held all along: nothing drives it on (it only coasts).
    auto speed = [] {
        Vec3 v = flow_test::World::Player()->m_RigidBody->velocity();
        return std::hypot(v.x, v.z);
    };
    const float before = speed();
    w.Seconds(1.0f);
    EXPECT_FALSE(Cover()->activeSelf());
    EXPECT_TRUE(World::Player()->m_DisabledMovement) << "never given back";
    EXPECT_LE(speed(), before + 1e-3f);
    EXPECT_EQ(World::Player()->direction, Vec3(0.0f));
    Input::SetDeviceAxis("Horizontal", 0.0f);
}

TEST(Finish, AnythingButTheHeroPassesThrough) {
    // A crate dropped through the gate, and a second gate far from it all.
    Json crate = flow_test::Obj(
        "Crate", {{{"type", "Rigidbody"}, {"mass", 1}}, {{"type", "BoxCollider"}, {"size", {0.6, 0.6, 0.6}}}},
        {{"position", {20, 4, 0}}});
    World w(AdFill::Fill, Json::array({crate}));
    ASSERT_TRUE(w.ok);
    w.Seconds(3.0f);
    EXPECT_LT(World::Find("Crate")->transform.position().y, 1.0f) << "it fell through the volume";
    EXPECT_FALSE(World::Player()->m_DisabledMovement);
    EXPECT_FALSE(FinishLoaded());
    EXPECT_TRUE(GameCameraOn());
}

TEST(Finish, AFinishDuringTheOpeningFadeStillEndsTheLevelOnce) {
    // A gate where the hero stands: it is inside from the first step, while
    // the scene is still black and its fader waits to uncover it.
    Json gate = {{"template", "FinishGate"}, {"name", "NearGate"}, {"position", {1.2, 0, 0}}};
    World w(AdFill::Fill, Json::array({gate}));
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(World::Player()->m_DisabledMovement);
    EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
    // The opening fade would have started uncovering at 1 s; the finish's
    // fade replaced it, so the screen stays black until the overlay is in.
    w.Seconds(0.5f);
    EXPECT_FALSE(FinishLoaded());
    EXPECT_TRUE(Cover()->activeSelf());
    EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
    w.Seconds(0.3f);
    EXPECT_TRUE(FinishLoaded());
    EXPECT_FALSE(GameCameraOn());
    w.Seconds(2.0f);
    EXPECT_FALSE(Cover()->activeSelf()) << "uncovered once, by the finish";
    int finishes = 0;
    for (Scene* s : Engine::Get().LoadedScenes()) finishes += s->name == "LevelFinish";
    EXPECT_EQ(finishes, 1);
}

TEST(Finish, AHeroWithoutHitPointsSlidingInEndsNothingAndTheFailDialogComes) {
    // The last blow throws the hero, which coasts on: here, into the gate.
    World w;
    ASSERT_TRUE(w.ok);
    w.Uncover();
    PlayerMove* pm = World::Player();
    pm->m_Health->ReceiveDamage(3, nullptr);
    ASSERT_TRUE(pm->m_Health->IsDead());
    pm->m_RigidBody->SetVelocity(Vec3(12.0f, 0.0f, 0.0f));
    int f = 0;
    while (pm->transform().position().x < 21.0f && f++ < 200) w.Step(1);
    ASSERT_GE(pm->transform().position().x, 21.0f) << "it went through the gate";
    w.Seconds(1.0f);
    EXPECT_FALSE(FinishLoaded());
    EXPECT_TRUE(SceneManager::IsSceneLoaded("LevelFail"));
}
