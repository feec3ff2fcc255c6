/*
 * Exercises rect layout, drawing, image fill, text alignment and pointer routing of the canvas UI
 * against a headless engine built per test. Most tests build a small element tree under one
 * canvas, then ask the canvas system to draw into a list or feed it pointer events, and compare
 * vertices or recorded calls with numbers worked out by hand. Layout numbers are in reference
 * units with the origin at the bottom left, on a screen that counts as 1080 units high whatever
 * its pixels. The screen size is static state shared between tests, so those that change it put
 * 1280 x 720 back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

namespace {
// Records what a canvas element receives.
class PointerProbe : public Component, public PointerHandler {
public:
    // Entries have the form "kind:pointerId", such as "down:0", in arrival order, so one
    // comparison checks kind, pointer and sequence together.
    std::vector<std::string> calls;
    // Overwritten by each event, so it holds the position of the latest one in reference units.
    Vec2 lastReference{0.0f};
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

private:
    void Note(const char* what, const PointerEventData& e) {
        calls.push_back(std::string(what) + ":" + std::to_string(e.pointerId));
        lastReference = e.ReferencePosition();
    }
};

// Fixture with one canvas on a 1920 x 1080 screen. At that height a reference unit equals a pixel,
// which lets tests use the same numbers for layout, drawing and presses.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the canvas exists, so nothing is laid out against the previous test's size.
        Screen::SetSize(1920, 1080);
        canvasObject = engine->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // Screen is static and outlives the fixture's engine; without this the next test would start
    // at 1920 x 1080.
    void TearDown() override { Screen::SetSize(1280, 720); }

    // Creates an element pinned to a single anchor point. Because both anchors are equal, the
    // stretch between them is zero and sizeDelta is the element's actual size. A null parent means
    // directly under the canvas. The pivot keeps its default, so tests that need a corner at the
    // anchor set it themselves afterwards.
    GameObject* Element(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        GameObject* go = engine->CreateObject(name, parent ? parent : &canvasObject->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    // Dereferences without a check, so the test engine must have a CanvasSystem registered.
    CanvasSystem& System() { return *engine->GetSystem<CanvasSystem>(); }
    // Top-left pixel coordinates, as devices deliver them.
    void Pointer(int id, PointerEvent::Type type, Vec2 referenceBottomLeft) {
        // Scales by height alone, then flips y. At 1920 x 1080 the scale is 1 and {100, 100}
        // becomes pixel (100, 980); on a 720-high screen the scale would be 2/3 and the same point
        // would become (66.7, 653.3).
        float s = Screen::height / 1080.0f;
        System().HandlePointer(id, type,
                               Vec2(referenceBottomLeft.x * s, Screen::height - referenceBottomLeft.y * s));
    }

    // Declared first so it is constructed before the test body uses it. The two pointers below are
    // borrowed from objects this engine created and must not be deleted here.
    TestEngine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// One row of the layout table: screen size in pixels, the rect's settings, and the expected
// corners in reference units. The text in what is printed on failure to identify the row.
struct LayoutCase {
    const char* what;
    int screenW, screenH;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectMin, expectMax;
};
// Does not derive from CanvasTest, because the screen size varies by row; the test body makes its
// own engine and canvas.
class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, PlacesTheRectInReferenceUnits) {
    const LayoutCase& c = GetParam();
    TestEngine engine;
    Screen::SetSize(c.screenW, c.screenH);
    GameObject* root = engine->CreateObject("Canvas");
    root->AddComponent<Canvas>();
    GameObject* go = engine->CreateObject("E", &root->transform);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    UiRect r = rt->GetRect();
    // These are EXPECT rather than ASSERT checks, so a failing corner still lets the others report
    // and the screen size below be restored.
    EXPECT_NEAR(r.min.x, c.expectMin.x, 0.01f) << c.what;
    EXPECT_NEAR(r.min.y, c.expectMin.y, 0.01f) << c.what;
    EXPECT_NEAR(r.max.x, c.expectMax.x, 0.01f) << c.what;
    EXPECT_NEAR(r.max.y, c.expectMax.y, 0.01f) << c.what;
    Screen::SetSize(1280, 720);
}

// Each axis works as anchor span plus sizeDelta for the size, with the pivot placed at the anchor
// plus anchoredPosition. Centred: the anchor is (960, 540), so 100 x 50 starts at (910, 515).
// Top-right on 2400 x 1080: the corner sits at (2390, 1070) and the rect reaches back 100 units.
// Stretched: 2400 - 40 gives 2360 wide, from 20 to 2380. The 1280 x 720 row expects unscaled
// numbers, since results are in reference units.
INSTANTIATE_TEST_SUITE_P(Cases, RectLayout,
                         ::testing::Values(LayoutCase{"centred",
                                                      1920,
                                                      1080,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {100, 50},
                                                      {910, 515},
                                                      {1010, 565}},
                                           LayoutCase{"bottom-left corner, pivot at its corner",
                                                      1280,
                                                      720,
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {20, 30},
                                                      {200, 100},
                                                      {20, 30},
                                                      {220, 130}},
                                           LayoutCase{"top-right on a wide phone",
                                                      2400,
                                                      1080,
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {100, 100},
                                                      {2290, 970},
                                                      {2390, 1070}},
                                           LayoutCase{"stretched with margins follows the aspect",
                                                      2400,
                                                      1080,
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-40, -40},
                                                      {20, 20},
                                                      {2380, 1060}},
                                           LayoutCase{"left half, full height",
                                                      1440,
                                                      1080,
                                                      {0, 0},
                                                      {0.5f, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {720, 1080}}));

TEST_F(CanvasTest, ChildrenLayOutInTheirParentsRect) {
    GameObject* panel = Element("Panel", nullptr, {0, 0}, {0, 0}, {400, 200});
    // With its pivot in the corner, the panel covers 0 to 400 by 0 to 200, so the child's {1, 1}
    // anchor lies at (400, 200). Had the child been anchored to the canvas instead, its centre
    // would be at (1920, 1080).
    panel->GetComponent<RectTransform>()->pivot = Vec2(0.0f);
    GameObject* child = Element("Child", &panel->transform, {1, 1}, {0, 0}, {50, 50});
    UiRect r = child->GetComponent<RectTransform>()->GetRect();
    EXPECT_NEAR(r.Center().x, 400.0f, 1e-3f);
    EXPECT_NEAR(r.Center().y, 200.0f, 1e-3f);
    child->GetComponent<RectTransform>()->SetSize(Vec2(80, 10));
    EXPECT_NEAR(child->GetComponent<RectTransform>()->Size().x, 80.0f, 1e-3f);
}

TEST_F(CanvasTest, DrawsInHierarchyOrderScaledToTheScreen) {
    Screen::SetSize(1280, 720);  // 2/3 of the reference height
    GameObject* back = Element("Back", nullptr, {0, 0}, {0, 0}, {300, 300});
    back->GetComponent<RectTransform>()->pivot = Vec2(0.0f);
    back->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    GameObject* front = Element("Front", &back->transform, {0.5f, 0.5f}, {0, 0}, {150, 150});
    front->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    GameObject* hidden = Element("Hidden", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);

    UiDrawList list;
    System().Draw(list, 1280, 720);
    // An image is one quad of two triangles, six vertices. Two visible images give 12, and the
    // inactive one adds none.
    ASSERT_EQ(list.Vertices().size(), 12u);
    EXPECT_EQ(list.Vertices()[0].color, Color(1, 0, 0, 1)) << "the parent first";
    // Index 6 is the first vertex of the second quad. Later vertices paint over earlier ones, so
    // the child must follow its parent.
    EXPECT_EQ(list.Vertices()[6].color, Color(0, 0, 1, 1));
    // Vertex 2 is on the quad's right edge: 300 x 720 / 1080 = 200 pixels.
    EXPECT_NEAR(list.Vertices()[2].position.x, 200.0f, 1e-3f) << "300 units on a 720-pixel-high screen";

    canvas->SetEnabled(false);
    // Emptied first so that the check below sees just what the second Draw adds.
    list.Clear();
    System().Draw(list, 1280, 720);
    EXPECT_TRUE(list.Empty()) << "a disabled canvas draws nothing";
}

// One row of the fill table. Equal min and max mean that nothing should be drawn.
struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    Vec2 min, max;  // expected quad on a 100 x 100 rect at the origin
};
class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, ShrinksTheQuadAndItsUvs) {
    const FillCase& c = GetParam();
    // Drawn directly with a given rect, so no engine, canvas or layout takes part.
    Image image;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = c.amount;
    UiDrawList list;
    image.Draw(list, UiRect{Vec2(0.0f), Vec2(100.0f)}, 1.0f, 1.0f);
    // Bounds start inverted, so the first vertex replaces both. With no vertices they keep these
    // values, which is why the empty case returns before comparing them.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const UiVertex& v : list.Vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        // On a 100-unit rect at the origin, a uv must equal position / 100. A quarter filled from
        // the right spans x 75 to 100 and must show u 0.75 to 1, not the whole picture.
        EXPECT_NEAR(v.uv.x, v.position.x / 100.0f, 1e-5f) << "the picture is cut, not squeezed";
        EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-5f);
    }
    if (c.max.x <= c.min.x) {
        EXPECT_TRUE(list.Empty());
        return;
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(lo[i], c.min[i], 1e-3f);
        EXPECT_NEAR(hi[i], c.max[i], 1e-3f);
    }
}

// None ignores the amount, so 0.3 still covers the full rect. Origin 1 fills from the far side: a
// quarter then starts at 100 - 25 = 75. An amount of 1.5 is held to the full rect and 0 draws
// nothing. Half of a radial fill from origin 0 covers the right half, x 50 to 100; only its
// bounding box is compared.
INSTANTIATE_TEST_SUITE_P(Cases, ImageFill,
                         ::testing::Values(FillCase{FillMethod::None, 0, 0.3f, {0, 0}, {100, 100}},
                                           FillCase{FillMethod::Horizontal, 0, 0.25f, {0, 0}, {25, 100}},
                                           FillCase{FillMethod::Horizontal, 1, 0.25f, {75, 0}, {100, 100}},
                                           FillCase{FillMethod::Vertical, 0, 0.5f, {0, 0}, {100, 50}},
                                           FillCase{FillMethod::Vertical, 1, 0.5f, {0, 50}, {100, 100}},
                                           FillCase{FillMethod::Horizontal, 0, 1.5f, {0, 0}, {100, 100}},
                                           FillCase{FillMethod::Horizontal, 0, 0.0f, {0, 0}, {0, 0}},
                                           FillCase{FillMethod::Radial360, 0, 0.5f, {50, 0}, {100, 100}}));

TEST_F(CanvasTest, TextIsAlignedInItsRect) {
    GameObject* label = Element("Label", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 200});
    auto* text = label->AddComponent<Text>();
    text->text = "Level 1";
    text->fontSize = 60.0f;
    // Redraws the label with the given alignment into a fresh list and returns the box around its
    // vertices. It leaves the alignment changed on the shared text component.
    auto bounds = [&](TextAnchor a) {
        text->alignment = a;
        UiDrawList list;
        System().Draw(list, 1920, 1080);
        UiRect b{Vec2(1e9f), Vec2(-1e9f)};
        for (const UiVertex& v : list.Vertices()) {
            b.min = glm::min(b.min, v.position);
            b.max = glm::max(b.max, v.position);
        }
        return b;
    };
    // The label's rect runs from 560 to 1360 across and 440 to 640 up, which is where the numbers
    // below come from. The tolerances leave room for glyphs that do not fill their line exactly.
    UiRect centre = bounds(TextAnchor::MiddleCenter);
    EXPECT_NEAR(centre.Center().x, 960.0f, 4.0f);
    EXPECT_NEAR(centre.Center().y, 540.0f, 12.0f);
    UiRect upperLeft = bounds(TextAnchor::UpperLeft);
    EXPECT_NEAR(upperLeft.min.x, 560.0f, 6.0f);
    // Two one-sided checks: the text may not rise above the rect's top at 640, yet must come
    // within 20 units of it.
    EXPECT_LE(upperLeft.max.y, 640.0f + 0.5f);
    EXPECT_GT(upperLeft.max.y, 640.0f - 20.0f);
    UiRect lowerRight = bounds(TextAnchor::LowerRight);
    EXPECT_NEAR(lowerRight.max.x, 1360.0f, 6.0f);
    EXPECT_GE(lowerRight.min.y, 440.0f - 0.5f);

    text->text = "one\ntwo";
    UiRect two = bounds(TextAnchor::MiddleCenter);
    EXPECT_GT(two.Size().y, centre.Size().y * 1.6f) << "a second line goes below the first";
}

// At the same depth, the element created later is on top. Back covers x 760 to 1160 and front 960
// to 1160, so the press at 1060 hits both and 800 hits back alone.
TEST_F(CanvasTest, PressGoesToTheTopmostElementAndItKeepsThePointer) {
    GameObject* back = Element("Back", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 400});
    back->AddComponent<Image>();
    auto* backProbe = back->AddComponent<PointerProbe>();
    GameObject* front = Element("Front", nullptr, {0.5f, 0.5f}, {100, 0}, {200, 200});
    front->AddComponent<Image>();
    auto* frontProbe = front->AddComponent<PointerProbe>();

    Pointer(0, PointerEvent::Type::Down, {1060, 540});  // where both overlap
    Pointer(0, PointerEvent::Type::Drag, {100, 100});   // far outside both
    Pointer(0, PointerEvent::Type::Up, {100, 100});
    EXPECT_EQ(frontProbe->calls, (std::vector<std::string>{"down:0", "drag:0", "up:0"}))
        << "no click outside";
    EXPECT_TRUE(backProbe->calls.empty());
    // The event travelled as a top-left pixel position; reading 100 again shows that it was
    // converted back to reference units.
    EXPECT_NEAR(frontProbe->lastReference.x, 100.0f, 0.01f);

    frontProbe->calls.clear();
    // A negative id is an ordinary pointer here. The release is 10 units right and 5 up of the
    // press but still on front, so a click follows the up.
    Pointer(-1, PointerEvent::Type::Down, {1060, 540});
    Pointer(-1, PointerEvent::Type::Up, {1070, 545});
    EXPECT_EQ(frontProbe->calls, (std::vector<std::string>{"down:-1", "up:-1", "click:-1"}));

    Pointer(3, PointerEvent::Type::Down, {800, 540});  // only the back is here
    EXPECT_EQ(backProbe->calls, (std::vector<std::string>{"down:3"}));
}

// Stick is centred at x 300 and Jump at 1920 - 300 = 1620. The events are interleaved on purpose:
// if press state were shared, Jump's press or release would disturb the stick's drags.
TEST_F(CanvasTest, EachFingerIsItsOwnPointer) {
    GameObject* left = Element("Stick", nullptr, {0, 0.5f}, {300, 0}, {400, 400});
    left->AddComponent<Image>();
    auto* stick = left->AddComponent<PointerProbe>();
    GameObject* right = Element("Jump", nullptr, {1, 0.5f}, {-300, 0}, {400, 400});
    right->AddComponent<Image>();
    auto* jump = right->AddComponent<PointerProbe>();

    Pointer(0, PointerEvent::Type::Down, {300, 540});
    Pointer(1, PointerEvent::Type::Down, {1620, 540});
    Pointer(0, PointerEvent::Type::Drag, {350, 560});
    Pointer(1, PointerEvent::Type::Up, {1620, 540});
    Pointer(0, PointerEvent::Type::Drag, {360, 570});
    EXPECT_EQ(stick->calls, (std::vector<std::string>{"down:0", "drag:0", "drag:0"}));
    EXPECT_EQ(jump->calls, (std::vector<std::string>{"down:1", "up:1", "click:1"}));
}

TEST_F(CanvasTest, LabelsLetPressesThroughAndChildrenBubbleToTheirHandler) {
    GameObject* button = Element("Button", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 100});
    button->AddComponent<Image>();
    auto* probe = button->AddComponent<PointerProbe>();
    GameObject* icon = Element("Icon", &button->transform, {0.5f, 0.5f}, {0, 0}, {50, 50});
    icon->AddComponent<Image>();  // no handler of its own
    // Created last and 600 x 600, so it lies over both button and icon.
    GameObject* label = Element("Label", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 600});
    label->AddComponent<Text>()->text = "over everything";

    // The screen centre has the same coordinates whichever way y runs, so no flip is needed.
    EXPECT_EQ(System().Raycast({960, 540}), icon) << "texts are not hit by default";
    // The icon is what gets hit, but it has no handler, so the press climbs to the button above it
    // in the hierarchy.
    Pointer(0, PointerEvent::Type::Down, {960, 540});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down:0"}));

    icon->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(System().Raycast({960, 540}), button);
    // With the button inactive and the icon inside it gone too, the label alone covers the point,
    // and it is not a raycast target.
    button->SetActive(false);
    EXPECT_EQ(System().Raycast({960, 540}), nullptr);
}

TEST_F(CanvasTest, APressWhoseElementIsDestroyedGoesNowhereElse) {
    GameObject* under = Element("Under", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 600});
    under->AddComponent<Image>();
    auto* underProbe = under->AddComponent<PointerProbe>();
    GameObject* b = Element("B", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 300});
    b->AddComponent<Image>();
    b->AddComponent<PointerProbe>();
    Pointer(0, PointerEvent::Type::Down, {960, 540});
    Destroy(b);
    // Lets a frame pass so that the drag and release arrive after the pressed element is gone.
    engine.Frames(1);
    Pointer(0, PointerEvent::Type::Drag, {970, 540});
    Pointer(0, PointerEvent::Type::Up, {970, 540});
    // Under lies beneath the same point, yet must not inherit a press that began on another
    // element.
    EXPECT_TRUE(underProbe->calls.empty());
    // The release ended the old press, so the same pointer id can start a new one, now landing on
    // Under.
    Pointer(0, PointerEvent::Type::Down, {960, 540});
    EXPECT_EQ(underProbe->calls, (std::vector<std::string>{"down:0"}));
}

TEST_F(CanvasTest, PointerEventsFromInputReachElementsInTheSameFrame) {
    GameObject* b = Element("B", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 300});
    b->AddComponent<Image>();
    auto* probe = b->AddComponent<PointerProbe>();
    // Goes through the input queue instead of calling HandlePointer, so the single frame below
    // must both read the queue and dispatch the event.
    Input::PushPointer({PointerEvent::Type::Down, 0, Vec2(960, 540)});  // top-left pixels
    engine.Frames(1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down:0"}));
}
}  // namespace
