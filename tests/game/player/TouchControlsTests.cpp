/*
 * Pushes synthetic touches at the on-screen stick and jump button and checks what comes out the
 * other end: the virtual axes, the Jump button and the player's own motion. Each test builds a
 * Rig, which loads the Sandbox scene and finds the stick's parts. Positions are written in
 * reference units with a bottom-left origin; Rig::Pointer turns them into top-left pixels, queues
 * the event and runs a frame so the scene can react before the next check. Input and Screen hold
 * static state, so a test that resizes the screen puts the size back. One test goes a step lower
 * and feeds raw SDL finger events through DeviceInput.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlayerTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceInput.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/RespawnManager.h"
#include "game/player/ControlRig.h"
#include "game/player/JoystickArea.h"
#include "game/player/VirtualButton.h"

namespace {
// The Sandbox's control rig, on a 1280 x 720 screen.
struct Rig {
    TestEngine te;
    JoystickArea* stick = nullptr;
    RectTransform* knob = nullptr;
    RectTransform* base = nullptr;
    Rig() {
        // The size is set before the scene loads, and Pixels() relies on this height of 720 for
        // its conversion.
        Screen::SetSize(1280, 720);
        LoadSandbox(te);
        // The scene opens under its fader's black cover, which takes every
        // touch until it has faded away (after 1 s, over 0.7 s).
        te.Seconds(1.75);
        stick = FindObjectOfType<JoystickArea>();
        knob = stick->m_Joystick.Get();
        base = stick->m_JoystickBackground.Get();
    }
    // Reference units (origin bottom left) to the input's top-left pixels.
    static Vec2 Pixels(Vec2 ref) {
        // The scale is 2/3 here, so the reference point (300, 300) becomes pixel (200, 520): 300 *
        // 2/3 = 200 across, and 720 - 200 = 520 down from the top. It holds only while the screen
        // is 720 high.
        float s = 720.0f / 1080.0f;
        return Vec2(ref.x * s, 720.0f - ref.y * s);
    }
    // The event is only queued by the push; the frame that follows delivers it. Because exactly
    // one frame runs, a check right after this call still sees the per-frame states such as
    // GetButtonDown and GetButtonUp.
    void Pointer(PointerEvent::Type type, Vec2 ref, int id = 0) {
        Input::PushPointer({type, id, Pixels(ref)});
        te.Frames(1);
    }
    // The axes carry the stick's offset in reference units, not a value from 0 to 1: a drag of 60
    // units reads as 60.
    Vec2 Axes() const { return {Input::GetVirtualAxis("Horizontal"), Input::GetVirtualAxis("Vertical")}; }
};
}  // namespace

TEST(JoystickArea, TouchPlacesTheStickInReferenceUnits) {
    // Bottom-left pixel (100, 200) of a 720-high screen is (150, 300) units.
    PointerEventData e;
    // Event data handed to components counts y from the bottom, while pushed pointers count it
    // from the top. That is why the same spot is pushed further down as 720 - 200.
    e.position = Vec2(100, 200);
    Screen::SetSize(1280, 720);
    EXPECT_EQ(e.ReferencePosition(), Vec2(150, 300));

    Rig r;
    Input::PushPointer({PointerEvent::Type::Down, 0, Vec2(100, 720 - 200)});
    r.te.Frames(1);
    ASSERT_TRUE(r.stick->m_IsPressed);
    EXPECT_NEAR(r.stick->m_StartDragPosition.x, 150.0f, 1e-3f);
    EXPECT_NEAR(r.stick->m_StartDragPosition.y, 300.0f, 1e-3f);
    Vec2 knobAt = JoystickArea::CanvasPosition(*r.knob);
    Vec2 baseAt = JoystickArea::CanvasPosition(*r.base);
    EXPECT_NEAR(knobAt.x, 150.0f, 1e-3f);
    EXPECT_NEAR(baseAt.y, 300.0f, 1e-3f);
    EXPECT_EQ(r.Axes(), Vec2(0.0f)) << "the axes wait for the first drag";
}

TEST(JoystickArea, DragWithinAndBeyondTheRadius) {
    Rig r;
    // The numbers below all assume this radius; if the scene's stick changes, the test stops here
    // instead of failing in confusing ways.
    ASSERT_FLOAT_EQ(r.stick->m_Distance, 100.0f);
    Vec2 centre(300, 300);
    r.Pointer(PointerEvent::Type::Down, centre);
    r.Pointer(PointerEvent::Type::Drag, centre + Vec2(60, 0));
    EXPECT_NEAR(r.Axes().x, 60.0f, 1e-2f);
    EXPECT_NEAR(r.Axes().y, 0.0f, 1e-2f);
    EXPECT_NEAR(JoystickArea::CanvasPosition(*r.base).x, 300.0f, 1e-2f) << "base unmoved";

    // The finger is 160 units from the centre, 60 more than the radius. The axis stops at 100 and
    // the base moves by the extra 60, from 300 to 360, so the knob can stay at 460 under the
    // finger.
    r.Pointer(PointerEvent::Type::Drag, centre + Vec2(160, 0));
    EXPECT_NEAR(r.Axes().x, 100.0f, 1e-2f);
    EXPECT_NEAR(JoystickArea::CanvasPosition(*r.base).x, 360.0f, 1e-2f) << "base follows by the overflow";
    EXPECT_NEAR(JoystickArea::CanvasPosition(*r.knob).x, 460.0f, 1e-2f) << "knob under the finger";

    // Diagonal overflow keeps the centre exactly one radius behind.
    r.Pointer(PointerEvent::Type::Drag, centre + Vec2(160, 300));
    // The base now stands at (360, 300) and the finger at (460, 600), about 316 units apart, so
    // this drag overflows as well. The length of both axes together is held to the radius, not
    // each axis by itself.
    EXPECT_NEAR(glm::length(r.Axes()), 100.0f, 1e-2f);
    EXPECT_GT(r.Axes().y, 0.0f) << "up on screen is positive";
}

TEST(JoystickArea, ReleaseZeroesAtOnceAndTheStickGlidesHome) {
    Rig r;
    // Read before any touch, since a touch moves the stick away from its resting place.
    Vec2 rest = r.stick->m_StartPosition;
    // Touched at its resting place: the base stays, the knob snaps back to it.
    r.Pointer(PointerEvent::Type::Down, rest);
    // 80 units is inside the radius, so the base does not follow and only the knob has a way to go
    // back.
    r.Pointer(PointerEvent::Type::Drag, rest + Vec2(80, 0));
    ASSERT_NEAR(r.Axes().x, 80.0f, 1e-2f);
    r.Pointer(PointerEvent::Type::Up, rest + Vec2(80, 0));
    // An exact zero in the very frame of the release: the player stops being steered at once,
    // while the pictures take their time to return.
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
    r.te.Seconds(0.25);
    EXPECT_LT(glm::length(r.knob->anchoredPosition - r.base->anchoredPosition), 5.0f);

    // Touched far away: both drift back to the resting place.
    r.Pointer(PointerEvent::Type::Down, Vec2(500, 600));
    // The offset (80, 40) is about 89 units long, still inside the radius, so the base starts its
    // way home from where the finger came down.
    r.Pointer(PointerEvent::Type::Drag, Vec2(580, 640));
    r.Pointer(PointerEvent::Type::Up, Vec2(580, 640));
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
    r.te.Seconds(2.5);
    EXPECT_LT(glm::length(r.base->anchoredPosition - rest), 1.0f);
    EXPECT_LT(glm::length(r.knob->anchoredPosition - rest), 1.0f);
}

TEST(JoystickArea, ResetOfTheLevelReleasesAHeldStick) {
    Rig r;
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300));
    r.Pointer(PointerEvent::Type::Drag, Vec2(350, 300));
    ASSERT_NEAR(r.Axes().x, 50.0f, 1e-2f);
    ASSERT_NE(RespawnManager::GetInstance(), nullptr);
    // No frame runs between this call and the two checks, so the reset itself has to let go of the
    // stick and clear the axes.
    RespawnManager::GetInstance()->ResetElements();
    EXPECT_FALSE(r.stick->m_IsPressed);
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
    // Finger 0 was never lifted. Its further drags must be ignored until a new Down, or the player
    // would walk off right after the reset.
    r.Pointer(PointerEvent::Type::Drag, Vec2(390, 300));
    EXPECT_EQ(r.Axes(), Vec2(0.0f)) << "the old finger no longer steers";
    r.Pointer(PointerEvent::Type::Up, Vec2(390, 300));
    r.Pointer(PointerEvent::Type::Down, Vec2(200, 200));
    EXPECT_TRUE(r.stick->m_IsPressed) << "placed again at the next touch";
}

TEST(JoystickArea, DisablingHandsTheAxesBack) {
    Rig r;
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300));
    r.Pointer(PointerEvent::Type::Drag, Vec2(350, 300));
    r.stick->SetEnabled(false);
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
    // The emptied name shows that the stick has given up its axis; enabling it below takes the
    // name again.
    EXPECT_TRUE(r.stick->m_HorizontalVirtualAxis.empty());
    // Changed while the stick is disabled, so the value read below must have been passed on by
    // enabling it.
    r.stick->m_Distance = 80.0f;
    r.stick->SetEnabled(true);
    EXPECT_EQ(r.stick->m_HorizontalVirtualAxis, "Horizontal");
    EXPECT_FLOAT_EQ(Input::StickDeflection(), 80.0f) << "a full key press pulls the stick all the way";
    // Back to the scene's radius, so that the 70-unit drag below stays inside it.
    r.stick->m_Distance = 100.0f;

    // Leaving the level with a finger on the stick must not leave the next
    // scene steering.
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300));
    r.Pointer(PointerEvent::Type::Drag, Vec2(300, 370));
    ASSERT_NEAR(r.Axes().y, 70.0f, 1e-2f);
    // The new scene has no objects, so nothing in it could clear the axes; that must happen while
    // the old scene is taken down. After the load only Input is read, not the rig's component
    // pointers.
    r.te->RegisterScene("Elsewhere", Json::parse(R"({"objects":[]})"));
    ASSERT_TRUE(r.te->LoadSceneNow("Elsewhere"));
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
}

TEST(JoystickArea, StickSteersThePlayer) {
    Rig r;
    r.te.Frames(30);
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300));
    // 100 units is the full radius, so the player gets the strongest push; the 30 frames after it
    // give the speed time to build up.
    r.Pointer(PointerEvent::Type::Drag, Vec2(300, 400));  // straight up: away from the camera
    r.te.Frames(30);
    EXPECT_GT(PlayerBody()->velocity().z, 5.0f);
}

TEST(VirtualButton, JumpButtonPressesTheVirtualButton) {
    Rig r;
    r.te.Frames(30);
    // Created before the press, so that it is listening when the jump happens.
    EventLog log(PlayerMove::GetInstance());
    RectTransform* button = FindGameObject("Canvas/ControlRig/JumpButton")->GetComponent<RectTransform>();
    // GetRect() is in reference units, the same units Pointer() expects, so the centre can be
    // passed on unchanged.
    Vec2 at = button->GetRect().Center();
    r.Pointer(PointerEvent::Type::Down, at);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_EQ(log.Count("jump"), 1);
    r.Pointer(PointerEvent::Type::Up, at);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST(ControlRig, EnableButtonsSwitchesEveryChildImage) {
    Rig r;
    ControlRig* rig = ControlRig::GetInstance();
    ASSERT_NE(rig, nullptr);
    rig->EnableButtons(false);
    int images = 0;
    for (Transform* child : rig->transform().children()) {
        auto* img = child->gameObject()->GetComponent<Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_FALSE(img->raycastTarget);
        EXPECT_FALSE(img->enabled());
        ++images;
    }
    // Guards the loop above, which would pass without checking anything if the rig had no
    // children.
    EXPECT_EQ(images, 2);
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300));
    EXPECT_FALSE(r.stick->m_IsPressed) << "switched off, the stick cannot be touched";
    // Ends the ignored touch, so the Down after switching back on is a new one.
    r.Pointer(PointerEvent::Type::Up, Vec2(300, 300));

    rig->EnableButtons(true);
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300));
    EXPECT_TRUE(r.stick->m_IsPressed);
}

namespace {
// Collects depth first the graphics of all descendants, but not those on t itself. The pointers
// are borrowed from the scene and must not outlive it.
std::vector<Graphic*> GraphicsBelow(Transform& t) {
    std::vector<Graphic*> out;
    for (Transform* child : t.children()) {
        for (Graphic* g : child->gameObject()->GetComponents<Graphic>()) out.push_back(g);
        auto deeper = GraphicsBelow(*child);
        out.insert(out.end(), deeper.begin(), deeper.end());
    }
    return out;
}
}  // namespace

TEST(ControlRig, SwitchedOffNothingOfTheControlsIsDrawn) {
    Rig r;
    ControlRig* rig = ControlRig::GetInstance();
    std::vector<Graphic*> all = GraphicsBelow(rig->transform());
    ASSERT_GE(all.size(), 5u) << "stick area, base, knob, jump area, face, icon";
    Image* icon = FindGameObject("Canvas/ControlRig/JumpButton/Icon")->GetComponent<Image>();
    Image* face = FindGameObject("Canvas/ControlRig/JumpButton/Face")->GetComponent<Image>();
    face->SetEnabled(false);  // switched off by something else: the rig must not bring it back
    rig->EnableButtons(false);
    for (Graphic* g : all) EXPECT_FALSE(g->enabled()) << g->gameObject()->name;
    // Switching off twice must not lose what was on before. If the second call recorded the states
    // afresh, it would find everything off, and switching on would bring nothing back.
    rig->EnableButtons(false);
    rig->EnableButtons(true);
    // Everything returns except the face, which was already off before the rig switched anything.
    for (Graphic* g : all) EXPECT_EQ(g->enabled(), g != face) << g->gameObject()->name;
    EXPECT_FALSE(face->enabled());
    EXPECT_TRUE(icon->enabled());
}

TEST(ControlRig, ControlsAreSizedForSmallHands) {
    Rig r;
    auto rect = [](const char* path) {
        return FindGameObject(path)->GetComponent<RectTransform>()->GetRect();
    };
    UiRect hit = rect("Canvas/ControlRig/JumpButton");
    UiRect face = rect("Canvas/ControlRig/JumpButton/Face");
    UiRect icon = rect("Canvas/ControlRig/JumpButton/Icon");
    // The face picture's outline spans 0.9 of it.
    EXPECT_GE(face.Size().x * 0.9f, 280.0f) << "a button a small thumb finds";
    // The 60 units count both sides together, so a centred button gets 30 units of extra reach on
    // each side.
    EXPECT_GE(hit.Size().x, face.Size().x + 60.0f) << "the touch area reaches past the drawn button";
    EXPECT_GE(hit.Size().y, face.Size().y + 60.0f);
    // Both rectangles are upright, so two opposite corners inside mean the whole icon is inside.
    EXPECT_TRUE(face.Contains(icon.min) && face.Contains(icon.max)) << "the icon sits on the face";
    for (const char* path :
         {"Canvas/ControlRig/JumpButton/Face", "Canvas/ControlRig/JumpButton/Icon",
          "Canvas/ControlRig/JoystickArea/Background", "Canvas/ControlRig/JoystickArea/Knob"}) {
        const std::string& sprite = FindGameObject(path)->GetComponent<Image>()->sprite;
        EXPECT_TRUE(sprite.starts_with("textures/ui/") && Assets::Exists(sprite)) << path << ": " << sprite;
    }
    EXPECT_GE(r.base->GetRect().Size().x * 0.94f, 280.0f) << "the stick's base outline";
    // Both controls fit the narrowest screen the game runs on (4:3), clear of each other.
    Screen::SetSize(1600, 1200);
    // The rectangles are read again after the resize, because the earlier ones belong to the 1280
    // x 720 layout.
    UiRect canvas = RectTransform::CanvasRect();
    UiRect hit43 = rect("Canvas/ControlRig/JumpButton");
    UiRect stickArea = rect("Canvas/ControlRig/JoystickArea");
    EXPECT_GE(hit43.min.x, stickArea.max.x);
    EXPECT_TRUE(canvas.Contains(hit43.min) && canvas.Contains(hit43.max));
    // The screen size outlives this test, so it is put back.
    Screen::SetSize(1280, 720);
}

TEST(VirtualButton, APressJustOffTheDrawnButtonStillJumps) {
    Rig r;
    UiRect face =
        FindGameObject("Canvas/ControlRig/JumpButton/Face")->GetComponent<RectTransform>()->GetRect();
    UiRect hit = FindGameObject("Canvas/ControlRig/JumpButton")->GetComponent<RectTransform>()->GetRect();
    Vec2 justOff(face.min.x - 20.0f, face.Center().y);
    // Makes sure the point lies in the margin between drawing and touch area; otherwise the press
    // below would prove nothing.
    ASSERT_TRUE(hit.Contains(justOff));
    r.Pointer(PointerEvent::Type::Down, justOff, 1);
    EXPECT_TRUE(Input::GetButton("Jump"));
    r.Pointer(PointerEvent::Type::Up, justOff, 1);
    Vec2 outside(hit.min.x - 20.0f, face.Center().y);
    r.Pointer(PointerEvent::Type::Down, outside, 1);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

namespace {
// The centre in reference units, ready for Rig::Pointer.
Vec2 JumpButtonCentre() {
    return FindGameObject("Canvas/ControlRig/JumpButton")->GetComponent<RectTransform>()->GetRect().Center();
}
}  // namespace

TEST(TwoFingers, ATapOfASecondFingerOnTheLeftHalfLeavesTheStickWithTheFirst) {
    Rig r;
    Vec2 centre(300, 300);
    r.Pointer(PointerEvent::Type::Down, centre, 0);
    r.Pointer(PointerEvent::Type::Drag, centre + Vec2(50, 0), 0);
    ASSERT_NEAR(r.Axes().x, 50.0f, 1e-2f);
    // Finger 1 taps elsewhere on the stick's half of the screen.
    r.Pointer(PointerEvent::Type::Down, Vec2(700, 800), 1);
    EXPECT_NEAR(r.Axes().x, 50.0f, 1e-2f) << "still steering";
    EXPECT_NEAR(JoystickArea::CanvasPosition(*r.base).x, 300.0f, 1e-2f) << "the stick stays under finger 0";
    r.Pointer(PointerEvent::Type::Drag, Vec2(720, 820), 1);
    r.Pointer(PointerEvent::Type::Up, Vec2(720, 820), 1);
    EXPECT_TRUE(r.stick->m_IsPressed);
    EXPECT_NEAR(r.Axes().x, 50.0f, 1e-2f) << "finger 1 lifting does not release finger 0's stick";
    // Finger 0's drags still steer.
    r.Pointer(PointerEvent::Type::Drag, centre + Vec2(0, 80), 0);
    EXPECT_NEAR(r.Axes().x, 0.0f, 1e-2f);
    EXPECT_NEAR(r.Axes().y, 80.0f, 1e-2f);
    r.Pointer(PointerEvent::Type::Up, centre + Vec2(0, 80), 0);
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
    // The next finger, whichever, places the stick again.
    r.Pointer(PointerEvent::Type::Down, Vec2(400, 400), 3);
    r.Pointer(PointerEvent::Type::Drag, Vec2(430, 400), 3);
    EXPECT_NEAR(r.Axes().x, 30.0f, 1e-2f);
}

TEST(TwoFingers, JumpWithOneFingerWhileTheOtherSteers) {
    Rig r;
    r.te.Frames(30);
    EventLog log(PlayerMove::GetInstance());
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300), 0);
    r.Pointer(PointerEvent::Type::Drag, Vec2(300, 390), 0);
    ASSERT_NEAR(r.Axes().y, 90.0f, 1e-2f);
    r.Pointer(PointerEvent::Type::Down, JumpButtonCentre(), 1);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_EQ(log.Count("jump"), 1);
    EXPECT_NEAR(r.Axes().y, 90.0f, 1e-2f) << "the jump leaves the stick alone";
    // The stick was never pulled past its radius, so its centre is still (300, 300) and this drag
    // reads 90 across and nothing upwards.
    r.Pointer(PointerEvent::Type::Drag, Vec2(390, 300), 0);
    EXPECT_NEAR(r.Axes().x, 90.0f, 1e-2f) << "finger 0 steers on while finger 1 holds jump";
    r.Pointer(PointerEvent::Type::Up, JumpButtonCentre(), 1);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_NEAR(r.Axes().x, 90.0f, 1e-2f);
}

TEST(TwoFingers, LiftingTheSteeringFingerLeavesJumpHeld) {
    Rig r;
    r.Pointer(PointerEvent::Type::Down, Vec2(300, 300), 0);
    r.Pointer(PointerEvent::Type::Drag, Vec2(360, 300), 0);
    r.Pointer(PointerEvent::Type::Down, JumpButtonCentre(), 1);
    ASSERT_TRUE(Input::GetButton("Jump"));
    // Lifting a finger must reach only the control that finger pressed: the stick lets go, the
    // button stays down.
    r.Pointer(PointerEvent::Type::Up, Vec2(360, 300), 0);
    EXPECT_EQ(r.Axes(), Vec2(0.0f));
    EXPECT_FALSE(r.stick->m_IsPressed);
    EXPECT_TRUE(Input::GetButton("Jump")) << "finger 1 still holds the button";
    r.Pointer(PointerEvent::Type::Up, JumpButtonCentre(), 1);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST(TwoFingers, TheJumpButtonIsHeldWhileAnyFingerOnItIs) {
    Rig r;
    Vec2 at = JumpButtonCentre();
    r.Pointer(PointerEvent::Type::Down, at, 1);
    r.Pointer(PointerEvent::Type::Down, at + Vec2(20, 0), 2);
    // Checked in the frame that delivered the second Down; the button was already held, so no new
    // press may start.
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "a second finger is not a second press";
    r.Pointer(PointerEvent::Type::Up, at, 1);
    EXPECT_TRUE(Input::GetButton("Jump")) << "finger 2 still on it";
    r.Pointer(PointerEvent::Type::Up, at + Vec2(20, 0), 2);
    EXPECT_FALSE(Input::GetButton("Jump"));
    // The release is reported when the last finger leaves, not when the first one does.
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST(JoystickArea, ATouchDriverGivingNaNNeverReachesTheAxesOrThePlayer) {
    Rig r;
    r.te.Frames(30);
    DeviceInput devices;
    SDL_Event f{};
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 5;
    f.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window with the origin at the top left, so y
    // is flipped: 300 of 1080 units from the bottom is about 0.72 from the top.
    f.tfinger.x = 300.0f / 1920.0f;  // (300, 300) in reference units
    f.tfinger.y = 1.0f - 300.0f / 1080.0f;
    devices.Handle(f, nullptr);
    r.te.Frames(1);
    f.type = SDL_FINGERMOTION;
    // Only y changes. The event is reused, so the touch, the finger and x stay as they were, and
    // the drag goes 60 units straight up.
    f.tfinger.y = 1.0f - 360.0f / 1080.0f;
    devices.Handle(f, nullptr);
    r.te.Frames(1);
    ASSERT_NEAR(r.Axes().y, 60.0f, 0.5f);
    // Both bad events belong to the finger that holds the stick, and no good one follows them. One
    // NaN let through would spread into every sum made with it, up to the player's position.
    f.tfinger.x = std::numeric_limits<float>::quiet_NaN();
    devices.Handle(f, nullptr);
    f.tfinger.x = std::numeric_limits<float>::infinity();
    devices.Handle(f, nullptr);
    r.te.Frames(30);
    EXPECT_NEAR(r.Axes().x, 0.0f, 0.5f);
    EXPECT_NEAR(r.Axes().y, 60.0f, 0.5f) << "the stick stays where the finger last really was";
    Vec3 p = PlayerMove::GetInstance()->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Being finite is not enough: the player must also have moved on, which shows the last good
    // drag is still in force.
    EXPECT_GT(p.z, 0.5f) << "and the player runs on";
}
