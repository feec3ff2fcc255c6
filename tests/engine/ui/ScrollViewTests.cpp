// The scroll view: dragging, coasting, settling on pages, the same at any
// frame rate; buttons inside it; fingers that must not spoil each other's.
#include <cmath>

#include "UiTestKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"

namespace {
class ScrollViewTest : public UiTest {
protected:
    // A 500 x 300 viewport at the screen's centre over a strip of three
    // pages, 500 apart; a button in the middle of each page.
    void Build(int pages = 3) {
        GameObject* view = Element("Levels", nullptr, {960, 540}, {500, 300});
        view->GetComponent<Image>()->color = Color(1, 1, 1, 0);  // catches swipes between buttons
        view->AddComponent<RectMask>();
        GameObject* strip = Element("Content", view, {0, 0}, {500.0f * 3, 300}, false);
        Rt(strip)->anchorMin = Rt(strip)->anchorMax = Vec2(0, 1);
        Rt(strip)->pivot = Vec2(0, 1);
        content = Rt(strip);
        for (int p = 0; p < 3; ++p) {
            GameObject* b =
                Element("Level" + std::to_string(p + 1), strip, {250.0f + 500.0f * p, 150}, {150, 150});
            auto* button = b->AddComponent<Button>();
            button->onClick.AddListener([this, p] { clicked.push_back(p + 1); });
            buttons.push_back(button);
        }
        scroll = view->AddComponent<ScrollView>();
        scroll->content = content;
        scroll->pageCount = pages;
        scroll->pageSize = 500;
        scroll->onPageChanged.AddListener([this](int page) { pageEvents.push_back(page); });
        engine.Frames(1);
    }
    float X() const { return content->anchoredPosition.x; }
    // A finger moving at `speed` (units a second, along x) for `seconds`,
    // one event a frame of `dt`, then lifted; returns seconds until settled.
    double Swipe(float speed, float seconds, float dt, Vec2 from = {960, 540}, int id = 0) {
        Down(from, id);
        engine.Frames(1, dt);
        Vec2 at = from;
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            at.x += speed * dt;
            Drag(at, id);
            engine.Frames(1, dt);
        }
        Up(at, id);
        double t = 0.0;
        while (!scroll->IsSettled() && t < 10.0) {
            engine.Frames(1, dt);
            t += dt;
        }
        return t;
    }

    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<Button*> buttons;
    std::vector<int> clicked, pageEvents;
};

constexpr float kFrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};

TEST_F(ScrollViewTest, AFlickTurnsOnePageAndSettlesTheSameAtEveryFrameRate) {
    Build();
    std::vector<double> settleTimes;
    for (float dt : kFrameTimes) {
        scroll->SetPage(0, false);
        // 120 units in a fifth of a second: short, but quick.
        settleTimes.push_back(Swipe(-600.0f, 0.2f, dt));
        EXPECT_EQ(scroll->CurrentPage(), 1) << "dt " << dt;
        EXPECT_EQ(X(), -500.0f) << "it rests exactly on the page, dt " << dt;
    }
    for (double t : settleTimes) EXPECT_NEAR(t, settleTimes[1], 1.0 / 30.0 + 1e-6);
    EXPECT_LT(settleTimes[1], 1.0) << "it settles in well under a second";
}

TEST_F(ScrollViewTest, ASlowDragSettlesOnTheNearestPage) {
    Build();
    for (float dt : kFrameTimes) {
        scroll->SetPage(0, false);
        Swipe(-200.0f, 1.0f, dt);  // 200 of 500: back to the first page
        EXPECT_EQ(scroll->CurrentPage(), 0) << "dt " << dt;
        EXPECT_EQ(X(), 0.0f);
        Swipe(-300.0f, 1.0f, dt);  // 300 of 500: on to the second
        EXPECT_EQ(scroll->CurrentPage(), 1) << "dt " << dt;
        EXPECT_EQ(X(), -500.0f);
    }
}

TEST_F(ScrollViewTest, AFlickAtAnEndStaysOnThatPageAndThePullGivesWay) {
    Build();
    Down({960, 540});
    engine.Frames(1);
    Drag({1000, 540});  // past the threshold, the drag begins here
    Drag({1300, 540});  // 300 past the first page's end
    engine.Frames(1);
    EXPECT_GT(X(), 0.0f);
    EXPECT_LT(X(), 200.0f) << "dragged past the end, it follows less and less";
    Up({1300, 540});
    for (int i = 0; i < 120; ++i) engine.Frames(1);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(scroll->CurrentPage(), 0);

    scroll->SetPage(2, false);
    Swipe(-1500.0f, 0.2f, 1.0f / 60.0f);
    EXPECT_EQ(scroll->CurrentPage(), 2);
    EXPECT_EQ(X(), -1000.0f);
}

TEST_F(ScrollViewTest, NextAndPreviousPagesByCodeStopAtBothEnds) {
    Build();
    scroll->PrevPage();
    EXPECT_EQ(scroll->CurrentPage(), 0);
    EXPECT_TRUE(pageEvents.empty()) << "no change, no event";
    scroll->NextPage();
    scroll->NextPage();
    scroll->NextPage();
    EXPECT_EQ(scroll->CurrentPage(), 2);
    EXPECT_EQ(pageEvents, (std::vector<int>{1, 2}));
    for (int i = 0; i < 90; ++i) engine.Frames(1);
    EXPECT_EQ(X(), -1000.0f) << "it slides there";
    scroll->NextPage();
    EXPECT_EQ(scroll->CurrentPage(), 2);
    scroll->PrevPage();
    scroll->SetPage(-5);
    EXPECT_EQ(scroll->CurrentPage(), 0);
    EXPECT_EQ(pageEvents, (std::vector<int>{1, 2, 1, 0}));
    for (int i = 0; i < 90; ++i) engine.Frames(1);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(ScrollViewTest, ButtonsInsideAreTappedButASwipeOverThemScrollsWithoutAClick) {
    Build();
    Tap({960, 540});
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    Down({960, 540});
    Drag({955, 540});  // a wobble is still a tap
    Up({955, 540});
    EXPECT_EQ(clicked, (std::vector<int>{1, 1}));

    Down({960, 540});
    engine.Frames(1);
    Drag({900, 540});
    EXPECT_FALSE(buttons[0]->IsPressed()) << "the swipe takes the finger from the button";
    Drag({700, 540});
    engine.Frames(1);
    EXPECT_EQ(X(), -200.0f) << "it follows the finger from where the drag began, without a jump";
    Drag({960, 540});  // back over the button, then lifted there
    Up({960, 540});
    EXPECT_EQ(clicked, (std::vector<int>{1, 1})) << "a swipe is never a tap";
}

TEST_F(ScrollViewTest, ASecondFingerNeitherMovesNorDropsTheFirstOnesDrag) {
    Build();
    Down({900, 540}, 0);
    engine.Frames(1);
    Drag({850, 540}, 0);
    Drag({800, 540}, 0);
    float x = X();
    Down({1100, 500}, 1);
    Drag({1400, 500}, 1);
    EXPECT_EQ(X(), x) << "the other finger does not move it";
    Up({1400, 500}, 1);
    EXPECT_TRUE(scroll->IsDragging()) << "nor does its lift end the first one's drag";
    Drag({750, 540}, 0);
    EXPECT_EQ(X(), x - 50.0f);
    engine.Frames(30);
    Drag({550, 540}, 0);  // 300 in all, held still for a while: a slow release
    engine.Frames(30);
    Up({550, 540}, 0);
    for (int i = 0; i < 90; ++i) engine.Frames(1);
    EXPECT_EQ(scroll->CurrentPage(), 1);
    EXPECT_EQ(X(), -500.0f);
}

TEST_F(ScrollViewTest, AFingerCatchesItWhileItSettles) {
    Build();
    scroll->NextPage();
    engine.Frames(3);
    float caught = X();
    ASSERT_LT(caught, 0.0f);
    ASSERT_GT(caught, -400.0f);
    Down({1100, 400});  // on the strip between buttons
    engine.Frames(10);
    EXPECT_EQ(X(), caught) << "held, it stays put";
    Up({1100, 400});
    for (int i = 0; i < 90; ++i) engine.Frames(1);
    EXPECT_TRUE(X() == 0.0f || X() == -500.0f) << "released, it settles on a page";
}

TEST_F(ScrollViewTest, FreeContentCoastsToTheSamePlaceAtEveryFrameRateAndStaysInside) {
    Build(0);  // no pages
    std::vector<float> rests;
    for (float dt : kFrameTimes) {
        content->anchoredPosition = Vec2(0.0f);
        Swipe(-800.0f, 1.0f / 6.0f, dt);  // a whole number of frames at each rate
        rests.push_back(X());
    }
    EXPECT_LT(rests[1], -200.0f) << "it coasts well past where the finger left it";
    for (float r : rests)
        EXPECT_NEAR(r, rests[1], 0.02f * std::fabs(rests[1]))
            << rests[0] << " " << rests[1] << " " << rests[2];
    Swipe(-20000.0f, 0.1f, 1.0f / 60.0f);
    EXPECT_NEAR(X(), -1000.0f, 1e-3f) << "a wild flick stops at the content's end";
    Swipe(20000.0f, 0.1f, 1.0f / 60.0f);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
}

TEST_F(ScrollViewTest, TheMaskHidesAndShieldsWhatIsOutsideTheViewport) {
    Build();
    // The second page's button sits to the right of the viewport: neither
    // drawn nor pressed there.
    Tap({1460, 540});
    EXPECT_TRUE(clicked.empty());
    UiDrawList list = Drawn();
    UiRect drawn = Bounds(list);
    EXPECT_GE(drawn.min.x, 710.0f - 1e-3f);
    EXPECT_LE(drawn.max.x, 1210.0f + 1e-3f);
    scroll->SetPage(1, false);
    Tap({960, 540});
    EXPECT_EQ(clicked, (std::vector<int>{2}));
}
}  // namespace
