// Buttons: their looks, when they click, and fingers that must not spoil
// each other's taps.
#include <deque>

#include "UiTestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"

namespace {
class ButtonTest : public UiTest {
protected:
    // What a test needs to drive one button and check it. The pointers own nothing: go, button and
    // image end with the object, while clicks points into m_Counts and can still be read after the
    // button is destroyed.
    struct Made {
        GameObject* go;
        Button* button;
        Image* image;
        int* clicks;
    };
    Made MakeButton(const std::string& name, Vec2 centre, Vec2 size = Vec2(300, 160),
                    GameObject* parent = nullptr) {
        GameObject* go = Element(name, parent, centre, size);
        auto* b = go->AddComponent<Button>();
        b->pressedSprite = "pressed.png";
        b->disabledSprite = "disabled.png";
        m_Counts.push_back(0);
        int* clicks = &m_Counts.back();
        // The pointer is captured by value. A reference to the local variable would dangle as soon
        // as MakeButton returned.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return {go, b, go->GetComponent<Image>(), clicks};
    }
    // A deque keeps its elements in place when more are pushed at the end. In a vector, making a
    // second button could move the counters and leave the first listener with a stale pointer.
    std::deque<int> m_Counts;
};

TEST_F(ButtonTest, ShowsItsNormalPressedAndDisabledLooks) {
    Made m = MakeButton("Play", {960, 540});
    m.image->sprite = "normal.png";
    m.image->color = Color(0.3f, 0.8f, 0.3f, 1.0f);
    Drawn();  // the canvas puts the look on as it lays out
    EXPECT_EQ(m.button->CurrentState(), Button::State::Normal);
    EXPECT_EQ(m.image->tint, m.button->normalColor);
    EXPECT_EQ(m.image->ShownSprite(), "normal.png");

    Down({960, 540});
    EXPECT_EQ(m.button->CurrentState(), Button::State::Pressed);
    // The state changes with the event, but sprite and tint are put on the image during layout, so
    // a draw has to come before they are checked.
    UiDrawList pressed = Drawn();
    EXPECT_EQ(m.image->ShownSprite(), "pressed.png");
    ASSERT_FALSE(pressed.Empty());
    EXPECT_EQ(pressed.Commands()[0].texture, "pressed.png");
    // The state's colour multiplies the image's own colour in the vertices. The image's color
    // field is not written, as the last check of this test confirms.
    EXPECT_EQ(pressed.Vertices()[0].color, m.image->color * m.button->pressedColor)
        << "the look tints the colour the scene gave";
    Up({960, 540});
    Drawn();
    EXPECT_EQ(m.image->ShownSprite(), "normal.png");

    m.button->interactable = false;
    UiDrawList disabled = Drawn();
    EXPECT_EQ(m.button->CurrentState(), Button::State::Disabled);
    EXPECT_EQ(disabled.Commands()[0].texture, "disabled.png");
    EXPECT_EQ(disabled.Vertices()[0].color, m.image->color * m.button->disabledColor);
    EXPECT_EQ(m.image->color, Color(0.3f, 0.8f, 0.3f, 1.0f)) << "the scene's colour is left alone";
}

TEST_F(ButtonTest, ClicksOnlyWhenReleasedOverIt) {
    Made m = MakeButton("Play", {960, 540});
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 1);

    // Pressed, dragged off: the pressed look goes, and lifting there is no click.
    Down({960, 540});
    // The button is 300 wide around x = 960, so it reaches from 810 to 1110 and 1400 is well
    // outside.
    Drag({1400, 540});
    EXPECT_FALSE(m.button->IsPressed());
    Drawn();
    EXPECT_EQ(m.image->ShownSprite(), "") << "no pressed look while the finger is off it";
    Up({1400, 540});
    EXPECT_EQ(*m.clicks, 1);

    // Dragged off and back on: the press holds, and it clicks.
    Down({960, 540});
    Drag({1400, 540});
    Drag({970, 545});
    EXPECT_TRUE(m.button->IsPressed());
    Up({970, 545});
    EXPECT_EQ(*m.clicks, 2);

    // Pressed elsewhere and released over it: not a click.
    Down({200, 200});
    Drag({960, 540});
    Up({960, 540});
    EXPECT_EQ(*m.clicks, 2);
}

TEST_F(ButtonTest, NotInteractableItDoesNothing) {
    Made m = MakeButton("Play", {960, 540});
    m.button->interactable = false;
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 0);
    EXPECT_FALSE(m.button->IsPressed());

    // Switched off while pressed: the release clicks nothing.
    m.button->interactable = true;
    Down({960, 540});
    // Changed between two events with no frame in between, so the button has to look at the flag
    // again on release and not rely on what it saw at the press.
    m.button->interactable = false;
    Up({960, 540});
    EXPECT_EQ(*m.clicks, 0);
    m.button->interactable = true;
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 1) << "and it works again afterwards";
}

TEST_F(ButtonTest, ATapOnItsIconOrLabelCounts) {
    Made m = MakeButton("Play", {960, 540});
    Child("Icon", m.go, {0, 0}, {100, 100});  // an image of its own, without a handler
    // The icon covers the centre and is drawn on top, so it is what the finger hits. As it has no
    // handler, the press must go up to the button on its parent.
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 1);
}

TEST_F(ButtonTest, TwoFingersOnTwoButtonsEachKeepTheirOwnPress) {
    Made left = MakeButton("Left", {400, 400});
    Made right = MakeButton("Right", {1500, 400});
    // The last argument is the finger's id. The buttons keep their presses apart by it.
    Down({400, 400}, 0);
    Down({1500, 400}, 1);
    EXPECT_TRUE(left.button->IsPressed());
    EXPECT_TRUE(right.button->IsPressed());
    Drag({1510, 410}, 1);
    Up({1510, 410}, 1);
    EXPECT_EQ(*right.clicks, 1);
    EXPECT_TRUE(left.button->IsPressed()) << "the second finger's lift leaves the first one's press";
    EXPECT_EQ(*left.clicks, 0);
    Up({400, 400}, 0);
    EXPECT_EQ(*left.clicks, 1);
}

TEST_F(ButtonTest, ASecondFingerOnTheSameButtonNeitherClicksNorReleasesIt) {
    Made m = MakeButton("Play", {960, 540});
    Down({900, 540}, 0);
    // The button already belongs to finger 0, so this press must not take it over. Otherwise the
    // lift of finger 1 would count as a click.
    Down({1000, 540}, 1);  // the other thumb lands on it too
    Up({1000, 540}, 1);
    EXPECT_EQ(*m.clicks, 0) << "the second finger's tap is not a click";
    EXPECT_TRUE(m.button->IsPressed()) << "nor does its lift release the first one's press";
    Drag({1400, 540}, 1);  // a stray move of the lifted finger
    EXPECT_TRUE(m.button->IsPressed());
    // The first finger still owns its press after everything the second one did, and its release
    // gives the one click.
    Up({900, 540}, 0);
    EXPECT_EQ(*m.clicks, 1);
    Tap({960, 540}, 1);
    EXPECT_EQ(*m.clicks, 2) << "once free, any finger presses it";
}

TEST_F(ButtonTest, ACanvasGroupThatIsNotInteractableBlocksClicksAndShowsTheDisabledLook) {
    GameObject* dialog = Element("Dialog", nullptr, {960, 540}, {1000, 800}, false);
    auto* group = dialog->AddComponent<CanvasGroup>();
    Made m = MakeButton("Ok", {0, 0}, Vec2(300, 160), dialog);
    // Both anchors at the middle of the dialog put the button's {0, 0} at the dialog's centre,
    // which is (960, 540) on screen.
    Rt(m.go)->anchorMin = Rt(m.go)->anchorMax = Vec2(0.5f);
    group->interactable = false;
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 0);
    Drawn();
    EXPECT_EQ(m.button->CurrentState(), Button::State::Disabled);
    EXPECT_EQ(m.image->tint, m.button->disabledColor);

    group->interactable = true;
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 1);
    Drawn();
    EXPECT_EQ(m.button->CurrentState(), Button::State::Normal);

    // Turned off between press and release (a dialog starting to close).
    Down({960, 540});
    group->interactable = false;
    // The group is asked again on release, as the button's own flag is, so a press that began
    // while it was allowed does not click.
    Up({960, 540});
    EXPECT_EQ(*m.clicks, 1);
}

TEST_F(ButtonTest, AShrunkButtonIsHitWhereItIsDrawn) {
    Made m = MakeButton("Play", {960, 540}, Vec2(400, 200));
    Child("Icon", m.go, {0, 0}, {100, 100});
    m.go->transform.SetLocalScale(Vec3(0.5f));
    UiDrawList list = Drawn();
    // A plain image is one quad of six vertices. The button is drawn before its child, so vertices
    // 0 to 5 are the button and 6 to 11 the icon.
    UiRect drawn = Bounds(list, 0, 6);
    // At half scale 400 x 200 becomes 200 x 100 around (960, 540): x from 860 to 1060, y from 490
    // to 590.
    EXPECT_NEAR(drawn.min.x, 860.0f, 1e-3f);
    EXPECT_NEAR(drawn.max.y, 590.0f, 1e-3f);
    UiRect icon = Bounds(list, 6, 6);
    EXPECT_NEAR(icon.Size().x, 50.0f, 1e-3f) << "children shrink with it";
    // At full size the rect would reach to x = 1160, so 1100 tells a test against the drawn size
    // from one against the unscaled rect.
    Tap({1100, 540});  // inside its rect at full size, outside as drawn
    EXPECT_EQ(*m.clicks, 0);
    Tap({1050, 540});
    EXPECT_EQ(*m.clicks, 1);
    m.go->transform.SetLocalScale(Vec3(0.0f));  // a play button shrunk to nothing
    EXPECT_TRUE(Drawn().Empty());
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 1);
}

TEST_F(ButtonTest, AButtonAndATriggerOnOneObjectBothHearThePress) {
    // A menu button: the button clicks, the trigger beside it shrinks it
    // while pressed.
    Made m = MakeButton("Play", {960, 540});
    // Both components sit on the same object and listen for the same press. Neither may use the
    // event up before the other has heard it.
    auto* trigger = m.go->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    trigger->Add(EventTriggerType::PointerDown, [&](const PointerEventData&) { log.push_back("down"); });
    trigger->Add(EventTriggerType::PointerUp, [&](const PointerEventData&) { log.push_back("up"); });
    Down({960, 540});
    EXPECT_TRUE(m.button->IsPressed());
    Up({960, 540});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(*m.clicks, 1);
}

TEST_F(ButtonTest, AButtonThatShrinksUnderTheFingerStillClicksWhenLiftedAtItsEdge) {
    // The menu's play button: 1.3 at rest, 0.85 while pressed.
    Made m = MakeButton("Play", {960, 540}, Vec2(400, 200));
    m.go->transform.SetLocalScale(Vec3(1.3f));
    auto* trigger = m.go->AddComponent<EventTrigger>();
    trigger->Add(EventTriggerType::PointerDown,
                 [&](const PointerEventData&) { m.go->transform.SetLocalScale(Vec3(0.85f)); });
    trigger->Add(EventTriggerType::PointerUp,
                 [&](const PointerEventData&) { m.go->transform.SetLocalScale(Vec3(1.3f)); });
    // Half the width is 200, so the edge lies 260 from the centre at rest and 170 when shrunk. A
    // press at 240 is inside before the trigger runs and outside straight after it.
    Down({960 + 240, 540});  // near the right edge as it rests (260 from the centre)
    Drawn();
    EXPECT_EQ(System().Raycast({960 + 240, 540}), nullptr) << "shrunk, it is no longer under the finger";
    // The finger has not moved, yet a plain hit test at this moment would miss. The release has to
    // be measured against the button as it was when pressed.
    Up({960 + 240, 540});
    EXPECT_EQ(*m.clicks, 1);
    Down({960, 540});
    // 300 from the centre is past even the 260 of the resting size, so the allowance made for
    // shrinking does not turn a real miss into a click.
    Up({960 + 300, 540});  // past where it ever was
    EXPECT_EQ(*m.clicks, 1);
}

TEST_F(ButtonTest, DestroyedDuringItsOwnClickIsHarmless) {
    Made m = MakeButton("Close", {960, 540});
    // Added after the counting listener. It destroys the button while onClick is still going
    // through its listeners.
    m.button->onClick.AddListener([&] { Destroy(m.go); });
    Tap({960, 540});
    // Gives the engine a frame to finish the destruction, so that the second tap meets no button
    // at all.
    engine.Frames(1);
    EXPECT_EQ(*m.clicks, 1);
    Tap({960, 540});
    EXPECT_EQ(*m.clicks, 1);
}
}  // namespace
