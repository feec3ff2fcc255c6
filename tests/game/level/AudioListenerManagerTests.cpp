// AudioListenerManager: the listener stands where the player is, turned like the camera.
#include <gtest/gtest.h>

#include "CameraRigScene.h"
#include "game/level/AudioListenerManager.h"

namespace {
TEST(AudioListenerManager, KeepsTheListenerAtThePlayerTurnedLikeTheCamera) {
    TestEngine te;
    LoadCameraRig(te, Json::parse(R"([{"name": "Listener", "position": [50, 50, 50],
        "components": [{"type": "AudioListener"}, {"type": "AudioListenerManager"}]}])"));
    te.Frames(1);
    auto* manager = On<AudioListenerManager>("Listener");
    Transform* player = &PlayerMove::GetInstance()->transform();
    Transform* camera = &FindGameObject("Main Camera")->transform;
    EXPECT_EQ(manager->m_Player.Get(), player);
    EXPECT_EQ(manager->m_Camera.Get(), camera);

    // The camera held still by hand (its brain off), to compare exactly.
    On<CameraBrain>("Main Camera")->SetEnabled(false);
    player->SetPosition(Vec3(4, 1, 7));
    camera->SetRotation(math::Euler(10, 40, 0));
    te.Frames(1);
    Transform& listener = manager->transform();
    EXPECT_NEAR(math::Distance(listener.position(), player->position()), 0.0f, 1e-5f);
    EXPECT_NEAR(math::Angle(listener.rotation(), camera->rotation()), 0.0f, 1e-3f);
    player->SetPosition(Vec3(-3, 1, 2));
    te.Frames(1);
    EXPECT_NEAR(math::Distance(listener.position(), player->position()), 0.0f, 1e-5f) << "every frame";
}
}  // namespace
