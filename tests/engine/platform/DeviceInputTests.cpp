#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/DeviceInput.h"
#include "engine/platform/Screen.h"
#include "support/TestEngine.h"

namespace {
SDL_Event Key(bool down, SDL_Keycode key) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

class DeviceInputTest : public ::testing::Test {
protected:
    void Send(const SDL_Event& e) { devices.Handle(e, nullptr); }
    void Frame() { engine.Frames(1); }
    TestEngine engine;
    DeviceInput devices;
};

struct KeyAxisCase {
    std::vector<SDL_Keycode> held;
    float horizontal, vertical;
};
class KeyboardAxes : public DeviceInputTest, public ::testing::WithParamInterface<KeyAxisCase> {};

TEST_P(KeyboardAxes, FullPressIsTheSticksFullDeflection) {
    for (SDL_Keycode k : GetParam().held) Send(Key(true, k));
    Frame();
    const float full = DeviceInput::StickDeflection();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), GetParam().horizontal * full);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), GetParam().vertical * full);
    for (SDL_Keycode k : GetParam().held) Send(Key(false, k));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardAxes,
                         ::testing::Values(KeyAxisCase{{SDLK_RIGHT}, 1, 0}, KeyAxisCase{{SDLK_a}, -1, 0},
                                           KeyAxisCase{{SDLK_w, SDLK_d}, 1, 1},
                                           KeyAxisCase{{SDLK_DOWN}, 0, -1},
                                           KeyAxisCase{{SDLK_LEFT, SDLK_RIGHT}, 0, 0},
                                           KeyAxisCase{{SDLK_LEFT, SDLK_a}, -1, 0}));

TEST_F(DeviceInputTest, HeldStickWinsOverTheKeys) {
    Send(Key(true, SDLK_RIGHT));
    Input::SetAxis("Horizontal", -42.0f);  // the on-screen stick
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -42.0f);
}

TEST_F(DeviceInputTest, SpaceIsJumpAndEscapeIsTheBackKey) {
    Send(Key(true, SDLK_SPACE));
    SDL_Event repeat = Key(true, SDLK_SPACE);
    repeat.key.repeat = 1;
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Send(repeat);
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "a held key is one press";
    Send(Key(false, SDLK_SPACE));
    Send(Key(true, SDLK_ESCAPE));
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    Send(Key(false, SDLK_ESCAPE));
    Send(Key(true, SDLK_AC_BACK));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("escape")) << "the phone's back key";
}

TEST_F(DeviceInputTest, GamepadStickAndSouthButton) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767;  // pushed up
    Send(axis);
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(press);
    Send(Key(true, SDLK_s));  // the stick wins over keys while pushed
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), DeviceInput::StickDeflection());
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    axis.caxis.value = 2000;  // inside the dead zone
    Send(axis);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -DeviceInput::StickDeflection()) << "back to the held key";
}

TEST_F(DeviceInputTest, MouseAndFingersBecomePointers) {
    Screen::SetSize(1000, 500);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    Send(down);
    SDL_Event synthetic = down;  // what SDL makes of a touch: the finger events carry it
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    Send(synthetic);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 7777;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    Send(f);
    f.tfinger.fingerId = 8888;
    Send(f);
    f.type = SDL_FINGERMOTION;
    f.tfinger.fingerId = 9999;  // never went down
    Send(f);
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 7777;
    Send(f);
    Frame();
    const auto& events = Input::PointerEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].id, -1);
    EXPECT_EQ(events[0].position, Vec2(100, 50));
    EXPECT_EQ(events[1].id, 0);
    EXPECT_EQ(events[1].position, Vec2(500, 125));
    EXPECT_EQ(events[2].id, 1) << "a second finger is a second pointer";
    EXPECT_EQ(events[3].type, PointerEvent::Type::Up);
    EXPECT_EQ(events[3].id, 0);
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 4444;
    Send(f);
    Frame();
    ASSERT_EQ(Input::PointerEvents().size(), 1u);
    EXPECT_EQ(Input::PointerEvents()[0].id, 0) << "a lifted finger's id is free again";
    Screen::SetSize(1280, 720);
}

TEST_F(DeviceInputTest, QuitEventEndsPolling) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    Send(q);
    EXPECT_FALSE(devices.Poll(nullptr));
}
}  // namespace
