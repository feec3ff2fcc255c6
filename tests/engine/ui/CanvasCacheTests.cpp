// The canvas keeps its element lists and rects between frames. These tests
// change the hierarchy, the fields and the screen behind its back and check
// that what it draws and hits is what a walk from scratch gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestEngine.h"

namespace {
// A handler that counts what reaches it. Tests put it on an object to see where a press ends up
// once it has gone up the hierarchy.
class Tap : public Component, public PointerHandler {
public:
    int downs = 0, clicks = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

// ---- the canvas as it would be seen by walking everything afresh ----------

bool HasCanvas(const GameObject* go) { return go->GetComponent<Canvas>() != nullptr; }

// Declared ahead because FreshRect and FreshParentRect call each other, climbing one level at a
// time.
UiRect FreshRect(const GameObject* go);

// Finds the rect an element is laid out in: that of the nearest ancestor with a RectTransform, or
// the whole canvas when a Canvas comes first or there is no such ancestor. Nothing is kept between
// calls.
UiRect FreshParentRect(const GameObject* go) {
    for (Transform* p = go->transform.parent(); p; p = p->parent()) {
        // Asked before the RectTransform, so an object with both counts as a canvas. HasCanvas
        // does not look at enabled, so a disabled canvas still resets the layout.
        if (HasCanvas(p->gameObject())) return RectTransform::CanvasRect();
        if (p->gameObject()->GetComponent<RectTransform>()) return FreshRect(p->gameObject());
    }
    return RectTransform::CanvasRect();
}

// The layout rule written out as the yardstick for GetRect. The random test compares the two with
// ==, so reordering the arithmetic here can fail it through rounding alone.
UiRect FreshRect(const GameObject* go) {
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt || HasCanvas(go)) return RectTransform::CanvasRect();
    UiRect parent = FreshParentRect(go);
    Vec2 span = parent.Size();
    Vec2 aMin = parent.min + span * rt->anchorMin;
    Vec2 aMax = parent.min + span * rt->anchorMax;
    // sizeDelta is added to the span between the anchors. With anchors 0 to 1 a delta of -20 makes
    // the element 20 smaller than its parent; with equal anchors the delta is the size itself.
    Vec2 size = (aMax - aMin) + rt->sizeDelta;
    // The pivot's place within the anchor span, then the offset. In a 1920 wide parent, anchors 0
    // to 0.5 and pivot 0.5 give 480. A size of 960 then puts the left edge at 480 - 960 * 0.5 = 0.
    Vec2 pivotAt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    UiRect r;
    r.min = pivotAt - size * rt->pivot;
    r.max = r.min + size;
    return r;
}

// Visits a canvas's active objects, parents before children and siblings in order, which is also
// the drawing order. Drawing and hit testing share it, so both agree on what belongs to a canvas.
template <class Fn>
void FreshWalk(GameObject* go, bool isRoot, Fn&& fn) {
    if (!go->activeInHierarchy()) return;
    // An enabled canvas further down is left out with everything below it, since it is walked as a
    // root of its own. The root is exempt, or the walk would stop at once. A disabled canvas is
    // walked through in place.
    if (!isRoot)
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) return;
    fn(go);
    for (Transform* child : go->transform.children()) FreshWalk(child->gameObject(), false, fn);
}

// `canvases` in drawing order.
UiDrawList FreshDraw(const std::vector<Canvas*>& canvases) {
    UiDrawList list;
    // Rects are in canvas units with a fixed height of 1080. On a 720 pixel high screen the scale
    // is 2/3, and x and y are scaled alike.
    float scale = Screen::height / RectTransform::kReferenceHeight;
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        FreshWalk(canvas->gameObject(), true, [&](GameObject* go) {
            UiRect r = FreshRect(go);
            for (Graphic* g : go->GetComponents<Graphic>())
                if (g->enabled()) g->Draw(list, UiRect{r.min * scale, r.max * scale}, scale, 1.0f);
        });
    }
    return list;
}

// Gives the topmost hit at a point in canvas units. Later objects are drawn over earlier ones, so
// each match simply replaces the one before it.
GameObject* FreshRaycast(const std::vector<Canvas*>& canvases, Vec2 p) {
    GameObject* top = nullptr;
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        FreshWalk(canvas->gameObject(), true, [&](GameObject* go) {
            for (Graphic* g : go->GetComponents<Graphic>())
                if (g->enabled() && g->raycastTarget && FreshRect(go).Contains(p)) top = go;
        });
    }
    return top;
}

// Demands equal lists, with no tolerance. An ASSERT in here leaves this function but not the test,
// so a caller that has to stop must check for the failure itself.
void ExpectSameLists(const UiDrawList& got, const UiDrawList& want, const std::string& context) {
    ASSERT_EQ(got.Vertices().size(), want.Vertices().size()) << context;
    for (std::size_t i = 0; i < got.Vertices().size(); ++i) {
        const UiVertex &a = got.Vertices()[i], &b = want.Vertices()[i];
        ASSERT_TRUE(a.position == b.position && a.uv == b.uv && a.color == b.color)
            << context << ": vertex " << i << " at (" << a.position.x << ", " << a.position.y
            << "), expected (" << b.position.x << ", " << b.position.y << ")";
    }
    // Ends the function on a different count, so the loop below cannot index past the shorter
    // list.
    ASSERT_EQ(got.Commands().size(), want.Commands().size()) << context;
    for (std::size_t i = 0; i < got.Commands().size(); ++i) {
        EXPECT_EQ(got.Commands()[i].texture, want.Commands()[i].texture) << context;
        EXPECT_EQ(got.Commands()[i].first, want.Commands()[i].first) << context;
    }
}

// ---- fixture ----------------------------------------------------------------

class CanvasCache : public ::testing::Test {
protected:
    void SetUp() override {
        // At 1920 x 1080 one canvas unit is one pixel, so the numbers in the tests can be read
        // either way.
        Screen::SetSize(1920, 1080);
        canvasObject = engine->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // The size is static and outlives the engine, so it is put back for the tests that follow.
    void TearDown() override { Screen::SetSize(1280, 720); }

    // Makes an object with a rect and an image. A null parent means directly under the main
    // canvas, not without a parent.
    GameObject* Element(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                        Vec2 sizeDelta = Vec2(0.0f)) {
        GameObject* go = engine->CreateObject(name, parent ? parent : &canvasObject->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = sizeDelta;
        auto* image = go->AddComponent<Image>();
        // Each element gets its own red value, in steps of 1/256 that a float holds exactly. The
        // tests can then tell from the colours alone which elements were drawn, and in what order.
        image->color = Color(static_cast<float>(++m_Colors) / 256.0f, 0.5f, 0.25f, 1.0f);
        return go;
    }
    static RectTransform* Rt(GameObject* go) { return go->GetComponent<RectTransform>(); }
    CanvasSystem& System() { return *engine->GetSystem<CanvasSystem>(); }
    UiDrawList Drawn() {
        UiDrawList list;
        // Goes through the engine's own canvas system and its kept lists, the side under test.
        // Calling it also brings those lists up to date.
        System().Draw(list, Screen::width, Screen::height);
        return list;
    }
    // The first colour of each drawn quad, in drawing order.
    std::vector<Color> DrawnColours() {
        std::vector<Color> out;
        UiDrawList list = Drawn();
        // An image is a quad of six vertices in one colour, so a step of six gives one colour per
        // image.
        for (std::size_t i = 0; i < list.Vertices().size(); i += 6) out.push_back(list.Vertices()[i].color);
        return out;
    }
    static Color ColourOf(GameObject* go) { return go->GetComponent<Image>()->color; }
    // Draws through the canvas system and afresh, and compares the two.
    void ExpectAsFresh(const std::string& context, std::vector<Canvas*> canvases = {}) {
        // Without a list the main canvas alone is expected. Tests with more canvases must pass the
        // enabled ones in drawing order, as the fresh walk does not sort them.
        if (canvases.empty()) canvases = {canvas};
        ExpectSameLists(Drawn(), FreshDraw(canvases), context);
    }

    TestEngine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    int m_Colors = 0;
};

// ---- what the cached rects follow --------------------------------------------

TEST_F(CanvasCache, RectFollowsAMovedParentAndTheScreen) {
    GameObject* panel = Element("Panel", nullptr, {0, 0}, {0.5f, 0.5f});
    GameObject* child = Element("Child", &panel->transform, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    GameObject* grandchild = Element("Grandchild", &child->transform, {0, 0}, {1, 1}, {-20, -20});
    ExpectAsFresh("first frame");
    // The panel spans x from 0 to 960 and the child sits at its middle, 480. The grandchild is 20
    // smaller than the child but keeps the same centre.
    EXPECT_NEAR(Rt(grandchild)->GetRect().Center().x, 480.0f, 1e-3f);

    // Only the panel changes. The grandchild two levels below has to notice that its own cached
    // rect is out of date: 480 + 200 = 680.
    Rt(panel)->anchoredPosition = Vec2(200, 50);
    EXPECT_NEAR(Rt(grandchild)->GetRect().Center().x, 680.0f, 1e-3f) << "asked directly, before a draw";
    ExpectAsFresh("parent moved");
    Rt(panel)->anchorMax = Vec2(1, 1);
    ExpectAsFresh("parent stretched");
    // The panel is now 1920 wide and still moved by 200, so its centre is at 960 + 200.
    EXPECT_NEAR(Rt(grandchild)->GetRect().Center().x, 1160.0f, 1e-3f);

    Screen::SetSize(2400, 1080);
    // 2400 x 1080 gives a canvas 2400 units wide, so the centre is 1200 + 200.
    EXPECT_NEAR(Rt(grandchild)->GetRect().Center().x, 1400.0f, 1e-3f) << "the canvas widens with the aspect";
    ExpectAsFresh("wider screen");
    Screen::SetSize(1280, 720);
    ExpectAsFresh("smaller screen: the same units, fewer pixels");
    // 1280 x 720 has the shape of 1920 x 1080, so the canvas is 1920 units wide again and the rect
    // returns to its earlier value.
    EXPECT_NEAR(Rt(grandchild)->GetRect().Center().x, 1160.0f, 1e-3f);
}

TEST_F(CanvasCache, RectFollowsReparentingAndRectTransformsComingAndGoing) {
    GameObject* left = Element("Left", nullptr, {0, 0}, {0.5f, 1});
    GameObject* right = Element("Right", nullptr, {0.5f, 0}, {1, 1});
    GameObject* item = Element("Item", &left->transform, {0, 0}, {1, 0.5f});
    ExpectAsFresh("in the left panel");
    EXPECT_NEAR(Rt(item)->GetRect().min.x, 0.0f, 1e-3f);

    item->transform.SetParent(&right->transform);
    // The item stretches across its parent, so its left edge is that of the right half, 960.
    EXPECT_NEAR(Rt(item)->GetRect().min.x, 960.0f, 1e-3f) << "asked directly";
    ExpectAsFresh("moved to the right panel");

    // A plain object in between is skipped for layout...
    GameObject* plain = engine->CreateObject("Plain", &left->transform);
    item->transform.SetParent(&plain->transform);
    ExpectAsFresh("under a plain object in the left panel");
    EXPECT_NEAR(Rt(item)->GetRect().max.x, 960.0f, 1e-3f);
    // ...until it gets a rect of its own.
    auto* plainRect = plain->AddComponent<RectTransform>();
    plainRect->anchorMin = Vec2(0.5f, 0.0f);
    plainRect->anchorMax = Vec2(1.0f, 1.0f);
    plainRect->sizeDelta = Vec2(0.0f);
    // The plain object now takes the right half of the left panel, 480 to 960. Its new rect comes
    // between the item and the panel, though the item itself was not touched.
    EXPECT_NEAR(Rt(item)->GetRect().min.x, 480.0f, 1e-3f);
    ExpectAsFresh("the plain object has a rect now");
    // Destroy only marks the component, which goes with a later frame. Until then it still exists,
    // but layout must already pass over it.
    Destroy(plainRect);
    EXPECT_NEAR(Rt(item)->GetRect().min.x, 0.0f, 1e-3f) << "a rect being destroyed no longer counts";
    ExpectAsFresh("its rect is being destroyed");
    engine.Frames(1);
    ExpectAsFresh("its rect is gone");

    // Straight under the canvas, and out of it altogether.
    item->transform.SetParent(&canvasObject->transform);
    ExpectAsFresh("under the canvas");
    item->transform.SetParent(nullptr);
    ExpectAsFresh("out of the canvas");
    // Without a parent the item belongs to no canvas, and the plain object has no graphic, so two
    // colours are left.
    EXPECT_EQ(DrawnColours(), (std::vector<Color>{ColourOf(left), ColourOf(right)}));
}

TEST_F(CanvasCache, ActivationAndEnablingShowAndHideWhatTheyShould) {
    GameObject* branch = Element("Branch", nullptr, {0, 0}, {1, 1});
    GameObject* leaf = Element("Leaf", &branch->transform, {0.25f, 0.25f}, {0.75f, 0.75f});
    GameObject* deep = Element("Deep", &leaf->transform, {0.25f, 0.25f}, {0.75f, 0.75f});
    GameObject* other = Element("Other", nullptr, {0, 0}, {0.1f, 0.1f});
    const Vec2 centre(960, 540);
    // Branch, leaf and deep all cover the centre, while other fills only a corner of 192 x 108.
    // The hit is the one drawn last.
    EXPECT_EQ(System().Raycast(centre), deep);

    branch->SetActive(false);
    EXPECT_EQ(DrawnColours(), (std::vector<Color>{ColourOf(other)}));
    EXPECT_EQ(System().Raycast(centre), nullptr);
    // Changed while the branch is hidden, when nothing on screen shows it. The flag must still
    // count once the branch is back, so leaf and deep stay away.
    leaf->SetActive(false);  // inactive under an inactive parent
    branch->SetActive(true);
    EXPECT_EQ(DrawnColours(), (std::vector<Color>{ColourOf(branch), ColourOf(other)}));
    EXPECT_EQ(System().Raycast(centre), branch);
    leaf->SetActive(true);
    EXPECT_EQ(DrawnColours(),
              (std::vector<Color>{ColourOf(branch), ColourOf(leaf), ColourOf(deep), ColourOf(other)}));

    Image* image = deep->GetComponent<Image>();
    image->SetEnabled(false);
    EXPECT_EQ(DrawnColours(), (std::vector<Color>{ColourOf(branch), ColourOf(leaf), ColourOf(other)}));
    EXPECT_EQ(System().Raycast(centre), leaf) << "a disabled graphic is not hit";
    image->SetEnabled(true);
    EXPECT_EQ(System().Raycast(centre), deep);
    ExpectAsFresh("re-enabled");

    // A second graphic added later draws after the first on its object.
    auto* overlay = leaf->AddComponent<Image>();
    // Black, a colour that Element does not hand out, so the second graphic can be told from the
    // leaf's own image.
    overlay->color = Color(0, 0, 0, 1);
    EXPECT_EQ(DrawnColours(), (std::vector<Color>{ColourOf(branch), ColourOf(leaf), Color(0, 0, 0, 1),
                                                  ColourOf(deep), ColourOf(other)}));
    Destroy(overlay);
    EXPECT_EQ(DrawnColours().size(), 4u) << "a graphic being destroyed is not drawn";
    engine.Frames(1);
    ExpectAsFresh("the added graphic is gone");

    Destroy(leaf);
    // Destroying the leaf takes deep with it, so of the three at the centre the branch is left,
    // even before the frame that removes them.
    EXPECT_EQ(System().Raycast(centre), branch) << "an object being destroyed is not hit";
    engine.Frames(1);
    EXPECT_EQ(DrawnColours(), (std::vector<Color>{ColourOf(branch), ColourOf(other)}));
}

TEST_F(CanvasCache, SiblingOrderIsDrawingOrderAndDecidesWhatIsOnTop) {
    GameObject* a = Element("A", nullptr, {0, 0}, {1, 1});
    GameObject* b = Element("B", nullptr, {0, 0}, {1, 1});
    GameObject* c = Element("C", nullptr, {0, 0}, {1, 1});
    // Covers the lower left quarter, up to (960, 540). It follows C in the drawing order but is
    // not under the point (1500, 900).
    GameObject* cChild = Element("CChild", &c->transform, {0, 0}, {0.5f, 0.5f});
    EXPECT_EQ(System().Raycast({1500, 900}), c);

    // One move and what it should give. The steps build on each other: from A B C, moving C to 0
    // gives C A B, then A to the end gives C B A, and so on. A child travels with its parent.
    struct Step {
        GameObject* moved;
        int index;  // -1: SetAsLastSibling
        std::vector<GameObject*> order;
        GameObject* topAtUpperRight;
    };
    const Step steps[] = {
        {c, 0, {c, cChild, a, b}, b}, {a, -1, {c, cChild, b, a}, a}, {b, 0, {b, c, cChild, a}, a},
        {a, 1, {b, a, c, cChild}, c}, {c, 99, {b, a, c, cChild}, c},  // past the end: last
    };
    for (const Step& s : steps) {
        if (s.index < 0)
            s.moved->transform.SetAsLastSibling();
        else
            s.moved->transform.SetSiblingIndex(s.index);
        std::vector<Color> want;
        for (GameObject* go : s.order) want.push_back(ColourOf(go));
        EXPECT_EQ(DrawnColours(), want) << s.moved->name << " to " << s.index;
        EXPECT_EQ(System().Raycast({1500, 900}), s.topAtUpperRight) << s.moved->name << " to " << s.index;
    }
}

TEST_F(CanvasCache, NestedCanvasesAreDrawnOnTheirOwnWhileEnabled) {
    GameObject* back = Element("Back", nullptr, {0, 0}, {1, 1});
    GameObject* dialog = Element("Dialog", nullptr, {0.25f, 0.25f}, {0.75f, 0.75f});
    GameObject* button = Element("Button", &dialog->transform, {0, 0}, {0.5f, 0.5f});
    // The handler is on the dialog and not on the button, so a press on the button has to climb to
    // reach it.
    auto* tap = dialog->AddComponent<Tap>();
    GameObject* front = Element("Front", nullptr, {0, 0}, {0.3f, 0.3f});
    EXPECT_EQ(DrawnColours(),
              (std::vector<Color>{ColourOf(back), ColourOf(dialog), ColourOf(button), ColourOf(front)}));

    // The dialog becomes a canvas of its own: drawn after the first one,
    // over the whole screen, and its button with it.
    auto* nested = dialog->AddComponent<Canvas>();
    EXPECT_EQ(DrawnColours(),
              (std::vector<Color>{ColourOf(back), ColourOf(front), ColourOf(dialog), ColourOf(button)}));
    EXPECT_NEAR(Rt(button)->GetRect().max.x, 960.0f, 1e-3f) << "laid out in the whole canvas";
    ExpectAsFresh("nested canvas", {canvas, nested});
    // Inside the dialog the button began at x = 480 and y = 270. Laid out in the whole canvas it
    // spans 0 to 960 by 0 to 540 and covers this point, over back and front.
    EXPECT_EQ(System().Raycast({100, 100}), button) << "the later canvas is on top";

    // Pressing the button bubbles to the dialog's handler.
    System().HandlePointer(0, PointerEvent::Type::Down, Vec2(100, 1080 - 100));
    EXPECT_EQ(tap->downs, 1);

    nested->SetEnabled(false);  // drawn in place again, still laid out as a canvas
    EXPECT_EQ(DrawnColours(),
              (std::vector<Color>{ColourOf(back), ColourOf(dialog), ColourOf(button), ColourOf(front)}));
    ExpectAsFresh("nested canvas disabled", {canvas});
    nested->sortOrder = -1;
    nested->SetEnabled(true);
    EXPECT_EQ(DrawnColours(),
              (std::vector<Color>{ColourOf(dialog), ColourOf(button), ColourOf(back), ColourOf(front)}))
        << "a lower sortOrder goes below";
    // Set on a canvas that is already enabled and drawn, with no toggle to announce it, so the
    // order has to be checked again when drawing.
    nested->sortOrder = 1;
    EXPECT_EQ(DrawnColours(),
              (std::vector<Color>{ColourOf(back), ColourOf(front), ColourOf(dialog), ColourOf(button)}))
        << "sortOrder changed after the first draw";
}

TEST_F(CanvasCache, HandlersAreFoundAsTheyAreNow) {
    GameObject* panel = Element("Panel", nullptr, {0, 0}, {1, 1});
    GameObject* button = Element("Button", &panel->transform, {0.25f, 0.25f}, {0.75f, 0.75f});
    // A full tap at the centre of the screen, where y is 540 counted from either end.
    auto press = [&] {
        System().HandlePointer(0, PointerEvent::Type::Down, Vec2(960, 540));
        System().HandlePointer(0, PointerEvent::Type::Up, Vec2(960, 540));
    };
    press();  // nothing handles it yet; the lists are built
    auto* panelTap = panel->AddComponent<Tap>();
    press();
    EXPECT_EQ(panelTap->clicks, 1) << "a handler added after the lists were built";
    auto* buttonTap = button->AddComponent<Tap>();
    press();
    EXPECT_EQ(buttonTap->clicks, 1);
    EXPECT_EQ(panelTap->clicks, 1);
    // The object still has the component, so finding a handler is not enough. The search has to
    // see that it is disabled and go on to the parent.
    buttonTap->SetEnabled(false);
    press();
    EXPECT_EQ(panelTap->clicks, 2) << "a disabled handler passes the press to its parent's";
    buttonTap->SetEnabled(true);
    press();
    EXPECT_EQ(buttonTap->clicks, 2);

    // The search ends at a canvas, also at a disabled one drawn in place.
    GameObject* inner = engine->CreateObject("Inner", &panel->transform);
    inner->AddComponent<Canvas>()->SetEnabled(false);
    button->transform.SetParent(&inner->transform);
    // With the button's own handler off, the press must look further up, where it meets the inner
    // canvas before the panel.
    buttonTap->SetEnabled(false);
    // The inner canvas is disabled, so its content is still drawn and hit as part of the outer
    // one. It is only the search for a handler that stops there.
    EXPECT_EQ(System().Raycast({960, 540}), button);
    press();
    EXPECT_EQ(panelTap->clicks, 2) << "the panel is beyond the inner canvas";
}

TEST_F(CanvasCache, CanvasesComeAndGoInAnyOrder) {
    // Five canvases, each with one element of its own colour.
    std::vector<Canvas*> canvases;
    std::vector<GameObject*> elements;
    // The fixture's canvas is switched off, so the five made here are the ones in play.
    canvas->SetEnabled(false);
    for (int i = 0; i < 5; ++i) {
        GameObject* root = engine->CreateObject("Canvas " + std::to_string(i));
        canvases.push_back(root->AddComponent<Canvas>());
        canvases.back()->sortOrder = i % 2;  // ties keep the order of enabling
        GameObject* e = engine->CreateObject("E", &root->transform);
        e->AddComponent<RectTransform>();
        e->AddComponent<Image>()->color = Color(0.1f * static_cast<float>(i + 1), 0, 0, 1);
        elements.push_back(e);
    }
    // A fixed seed, so a failing round comes up again in the next run.
    std::mt19937 random(7);
    std::vector<int> enabledOrder = {0, 1, 2, 3, 4};  // the order they were last enabled in
    for (int round = 0; round < 200; ++round) {
        int i = static_cast<int>(random() % 5);
        bool on = random() % 2 == 0;
        // A canvas shows only if its object is active and the component enabled, so one toggle may
        // change nothing. Activating the object of a disabled canvas leaves both was and now
        // false, and the order stays as it is.
        bool was = canvases[i]->isActiveAndEnabled();
        if (random() % 4 == 0)
            canvases[i]->gameObject()->SetActive(on);
        else
            canvases[i]->SetEnabled(on);
        bool now = canvases[i]->isActiveAndEnabled();
        if (was && !now) std::erase(enabledOrder, i);
        // Being shown again puts a canvas at the end, whatever place it had before.
        if (!was && now) enabledOrder.push_back(i);
        std::vector<int> want = enabledOrder;
        // The stable sort keeps the order of enabling among equal sortOrder. With 2, 3, 0, 1, 4
        // enabled in that order, the even ones come first: 2, 0, 4, 3, 1.
        std::stable_sort(want.begin(), want.end(),
                         [&](int a, int b) { return canvases[a]->sortOrder < canvases[b]->sortOrder; });
        std::vector<Color> wantColours;
        for (int w : want) wantColours.push_back(ColourOf(elements[w]));
        ASSERT_EQ(DrawnColours(), wantColours) << "round " << round;
    }
    // Destroying them while enabled takes them out too.
    for (int i : {3, 0, 4, 1, 2}) {
        // The random rounds may have left some canvases off. All are shown again so that each is
        // destroyed while it is still on the list.
        canvases[i]->gameObject()->SetActive(true);
        canvases[i]->SetEnabled(true);
    }
    Destroy(canvases[3]->gameObject());
    // Here just the component goes and its object stays. The element below then has no canvas and
    // must not be drawn either.
    Destroy(canvases[0]);
    engine.Frames(1);
    EXPECT_EQ(DrawnColours().size(), 3u);
    for (int i : {4, 1, 2}) Destroy(canvases[i]->gameObject());
    engine.Frames(1);
    EXPECT_TRUE(Drawn().Empty());
}

TEST_F(CanvasCache, LabelsFollowTheirTextFontSizeAndScreen) {
    GameObject* label = Element("Label", nullptr, {0, 0}, {1, 1});
    // The label's image is switched off, so what is drawn comes from the text alone.
    label->GetComponent<Image>()->SetEnabled(false);
    auto* text = label->AddComponent<Text>();
    text->text = "Level 1";
    // Builds a new Text with the same settings for each comparison. It cannot hold a layout from
    // an earlier draw, so it shows what the label should look like now.
    auto fresh = [&] {
        Text t;
        t.text = text->text;
        t.fontSize = text->fontSize;
        t.alignment = text->alignment;
        UiDrawList list;
        float scale = Screen::height / RectTransform::kReferenceHeight;
        UiRect r = Rt(label)->GetRect();
        t.Draw(list, UiRect{r.min * scale, r.max * scale}, scale, 1.0f);
        return list;
    };
    ExpectSameLists(Drawn(), fresh(), "first");
    // Only the field is written, with no call to announce it. The label has to see by itself that
    // its kept layout no longer fits.
    text->text = "Level 10\nagain";
    ExpectSameLists(Drawn(), fresh(), "two lines");
    text->fontSize = 80.0f;
    ExpectSameLists(Drawn(), fresh(), "bigger");
    Screen::SetSize(1280, 720);
    ExpectSameLists(Drawn(), fresh(), "smaller screen");
    text->alignment = TextAnchor::LowerRight;
    ExpectSameLists(Drawn(), fresh(), "aligned elsewhere");
    text->text.clear();
    // An empty text leaves no vertices of the old one behind.
    EXPECT_TRUE(Drawn().Empty());
}

// Many random changes, each checked against a walk from scratch: drawing,
// hits at a few points, and every rect asked for directly.
TEST_F(CanvasCache, AnySequenceOfChangesDrawsAsAFreshWalkWould) {
    // A fixed seed, so a failing step can be run again in the same build. The step number is part
    // of the failure message.
    std::mt19937 random(2024);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    // Ref turns empty once its object is gone, which lets the loop drop dead entries. Plain
    // pointers would dangle after a frame.
    std::vector<Ref<GameObject>> pool;
    for (int i = 0; i < 24; ++i) {
        // One element in three goes directly under the canvas and the others under an earlier one,
        // which gives a tree of mixed depth.
        Transform* parent = pool.empty() || i % 3 == 0 ? nullptr : &pool[pick(pool.size())]->transform;
        Vec2 lo(uniform(0.0f, 0.5f), uniform(0.0f, 0.5f));
        pool.push_back(Element("E" + std::to_string(i), parent, lo, lo + Vec2(uniform(0.1f, 0.5f)),
                               Vec2(uniform(-20, 20), uniform(-20, 20))));
    }
    GameObject* nestedRoot = Element("Nested", nullptr, {0.5f, 0.5f}, {1, 1});
    auto* nested = nestedRoot->AddComponent<Canvas>();
    pool.push_back(nestedRoot);

    for (int step = 0; step < 600; ++step) {
        // Clears entries whose objects are gone, including children that went with a destroyed
        // parent. The pick below then gives an object that exists, though it may be marked for
        // destruction.
        std::erase_if(pool, [](const Ref<GameObject>& r) { return !r; });
        GameObject* go = pool[pick(pool.size())].Get();
        const std::string name = go->name;  // it may be gone after a frame
        std::string what;
        switch (random() % 12) {
            case 0:
                what = "moved";
                // The rect can be missing, because another of these changes removes it.
                if (auto* rt = Rt(go)) rt->anchoredPosition = Vec2(uniform(-50, 50), uniform(-50, 50));
                break;
            case 1:
                what = "resized";
                if (auto* rt = Rt(go)) {
                    rt->sizeDelta = Vec2(uniform(-40, 40), uniform(-40, 40));
                    rt->pivot = Vec2(uniform(0, 1), uniform(0, 1));
                }
                break;
            case 2: {
                what = "re-parented";
                GameObject* to = pool[pick(pool.size())].Get();
                // One time in four the canvas is the target, which brings back objects from deep
                // in the tree. The other pick may be the object itself or one below it. A loop in
                // the hierarchy must not come of that, as the walks here would not end.
                Transform* target = random() % 4 == 0 ? &canvasObject->transform : &to->transform;
                go->transform.SetParent(target, random() % 2 == 0);
                break;
            }
            case 3:
                what = "reordered";
                go->transform.SetSiblingIndex(static_cast<int>(pick(4)));
                break;
            case 4:
                what = "activated or not";
                // On twice as often as off, so that the tree does not end up mostly hidden.
                go->SetActive(random() % 3 != 0);
                break;
            case 5:
                what = "graphic toggled";
                if (auto* g = go->GetComponent<Graphic>()) g->SetEnabled(!g->enabled());
                break;
            case 6:
                what = "hit test toggled";
                if (auto* g = go->GetComponent<Graphic>()) g->raycastTarget = !g->raycastTarget;
                break;
            case 7:
                what = "rect removed or added";
                if (auto* rt = Rt(go))
                    Destroy(rt);
                else
                    go->AddComponent<RectTransform>()->sizeDelta = Vec2(uniform(-300, 0));
                break;
            case 8:
                what = "screen";
                // Changes height and shape together, so both the pixel scale and the width of the
                // canvas in units move.
                Screen::SetSize(static_cast<int>(uniform(800, 2600)), static_cast<int>(uniform(600, 1400)));
                break;
            case 9:
                what = "nested canvas toggled";
                if (IsAlive(nested)) nested->SetEnabled(!nested->enabled());
                break;
            case 10:
                what = "destroyed";
                // The nested canvas is not destroyed directly, but it can go along with a parent
                // it was moved under. This is why it is asked for with IsAlive wherever it is
                // used.
                if (pool.size() > 8 && go != nestedRoot) Destroy(go);
                break;
            case 11:
                what = "frame";
                // Without a frame now and then, destroyed objects would stay in their half-gone
                // state and their real removal would not be tested.
                engine.Frames(1);
                break;
        }
        std::string context = "step " + std::to_string(step) + ": " + name + " " + what;
        std::vector<Canvas*> canvases = {canvas};
        // Drawn after the main canvas, as it was enabled later and has the same sortOrder. When
        // disabled it is left out here, and the walk of the main canvas covers its content in
        // place.
        if (IsAlive(nested) && nested->isActiveAndEnabled()) canvases.push_back(nested);
        // Stops the test at the first difference. Without the macro the ASSERT inside the helper
        // would end only the helper, and the following steps would go on.
        ASSERT_NO_FATAL_FAILURE(ExpectSameLists(Drawn(), FreshDraw(canvases), context));
        for (int k = 0; k < 4; ++k) {
            // The point is in canvas units: the height is 1080 on any screen, while the width has
            // to be read each time because the screen may have changed.
            Vec2 p(uniform(0, RectTransform::CanvasRect().max.x), uniform(0, 1080));
            ASSERT_EQ(System().Raycast(p), FreshRaycast(canvases, p)) << context;
        }
        for (const Ref<GameObject>& r : pool) {
            // The pool is tidied at the top of the loop, so it can still hold objects removed or
            // marked in this step.
            if (!r || r->IsDestroying()) continue;
            if (auto* rt = Rt(r.Get())) {
                // Asked directly for hidden objects too, which the comparison of drawn lists does
                // not reach.
                UiRect got = rt->GetRect(), want = FreshRect(r.Get());
                ASSERT_TRUE(got.min == want.min && got.max == want.max) << context << ", rect of " << r->name;
            }
        }
    }
}
}  // namespace
