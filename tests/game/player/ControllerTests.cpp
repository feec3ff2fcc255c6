/*
 * Drives Controller through the input layer in a small scene with a floor and a walker, and reads
 * back its move vector, body and model. Both Controller tests run some frames before setting any
 * input, so the walker has started and had time to settle. The JoystickRefactor test calls the
 * pointer handlers directly and expects the input axes to stay at zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "PlayerTestSupport.h"
#include "engine/input/Input.h"
#include "game/player/Controller.h"
#include "game/player/JoystickRefactor.h"

namespace {
// The floor box is 1 high and centred at -0.5, so its top lies at y = 0. The child named "Model"
// is needed: the first test requires m_Model to be set and measures its turn.
Json ControllerScene() {
    return Json::parse(R"({"objects":[
        {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[30,1,30]}]},
        {"name":"Walker","position":[0,1,0],"components":[
            {"type":"Rigidbody","constraints":"FreezeRotation"},
            {"type":"CapsuleCollider"},
            {"type":"Controller"}],
         "children":[{"name":"Model"}]}]})");
}
}  // namespace

TEST(Controller, DiagonalInputMovesAtTheTopSpeed) {
    TestEngine te;
    te->RegisterScene("C", ControllerScene());
    ASSERT_TRUE(te->LoadSceneNow("C"));
    te.Frames(10, 0.02f);
    auto* c = FindObjectOfType<Controller>();
    ASSERT_TRUE(c->m_Model);
    Vec3 start = c->transform().position();
    Input::SetDeviceAxis("Horizontal", 1.0f);
    Input::SetDeviceAxis("Vertical", 1.0f);
    te.Frames(1, 0.02f);
    // Two full axes give a vector 1.41 long; unless it were normalised, the speed here would be
    // 2.83 instead of 2.
    EXPECT_NEAR(glm::length(c->m_MoveDirection), 2.0f, 1e-5f);
    EXPECT_NEAR(c->m_MoveMagnitude, 2.0f, 1e-5f);
    // Taken again after the first frame with input, so the measured second holds movement only.
    start = c->transform().position();
    te.Frames(50, 0.02f);  // one second
    Vec3 d = c->transform().position() - start;
    EXPECT_NEAR(glm::length(Vec3(d.x, 0, d.z)), 2.0f, 0.02f);
    EXPECT_NEAR(d.x, d.z, 0.02f) << "world axes, not the camera's";
    // The model turns towards the movement at 50 degrees a second at most.
    float yaw = c->m_Model->eulerAngles().y;
    // At 50 degrees a second the turn could cover 50 in this time, but the diagonal heading is 45,
    // so the model must arrive and stop without overshooting.
    EXPECT_GT(yaw, 40.0f);
    EXPECT_LE(yaw, 45.0f + 1e-3f);
}

TEST(Controller, IgnoresTheOnScreenStickAndJumpsOnSpace) {
    TestEngine te;
    te->RegisterScene("C", ControllerScene());
    ASSERT_TRUE(te->LoadSceneNow("C"));
    te.Frames(30, 0.02f);
    auto* c = FindObjectOfType<Controller>();
    // A value this large would show clearly if Controller read the virtual layer instead of the
    // device axes.
    Input::SetAxis("Horizontal", 100.0f);  // the virtual layer
    te.Frames(1, 0.02f);
    EXPECT_EQ(c->m_MoveDirection, Vec3(0.0f));
    Input::KeyDown("space");
    te.Frames(2, 0.02f);
    EXPECT_GT(c->m_RigidBody->velocity().y, 1.0f);
}

TEST(JoystickRefactor, IsInertAndHarmless) {
    TestEngine te;
    te->RegisterScene("J", Json::parse(R"({"objects":[{"name":"J","components":[{"type":"JoystickRefactor"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("J"));
    auto* j = FindObjectOfType<JoystickRefactor>();
    PointerEventData e;
    e.position = Vec2(10, 10);
    j->OnPointerDown(e);
    j->OnDrag(e);
    j->OnPointerUp(e);
    te.Frames(2);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}
