// The store review's stand-in: both outcomes of the flow, each failing
// step, and the card that stands in for the platform's dialog.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/services/CardButton.h"
#include "engine/services/HeadlessReviewViewer.h"
#include "engine/services/ReviewCard.h"
#include "engine/services/StandInStoreReview.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "support/TestEngine.h"

namespace {
void Step(TestEngine& te, StandInStoreReview& s, int frames) {
    for (int i = 0; i < frames; ++i) {
        te.Frames(1);
        s.Update(1.0f / 60.0f);
    }
}
}  // namespace

TEST(StoreReviewStandIn, EveryModeReachesItsOutcome) {
    struct Case {
        ReviewStandInMode mode;
        bool requestDone, requestError, launchDone, launchError;
    };
    // The launch columns matter only where the request succeeds; the other modes leave the loop
    // body early.
    const Case cases[] = {
        {ReviewStandInMode::Ok, true, false, true, false},
        {ReviewStandInMode::RequestFails, true, true, false, false},
        {ReviewStandInMode::LaunchFails, true, false, true, true},
        {ReviewStandInMode::Silent, false, false, false, false},
    };
    for (const Case& c : cases) {
        TestEngine te;
        StandInReviewOptions o;
        o.mode = c.mode;
        o.requestSeconds = 0.2f;
        StandInStoreReview review(o, std::make_unique<HeadlessReviewViewer>(0.5f));
        auto request = review.RequestReviewFlow();
        int completions = 0;
        request->completed.AddListener([&] { ++completions; });
        // 0.2 s is 12 frames: after 11 the request is still open, and after 13 it is past due,
        // with a frame to spare for rounding.
        Step(te, review, 11);
        EXPECT_FALSE(request->IsDone());
        Step(te, review, 2);
        EXPECT_EQ(request->IsDone(), c.requestDone);
        EXPECT_EQ(request->HasError(), c.requestError);
        EXPECT_EQ(completions, c.requestDone ? 1 : 0);
        if (!request->IsDone() || request->HasError()) {
            // Five more seconds, so an answer that is merely late would show.
            Step(te, review, 300);
            EXPECT_EQ(request->IsDone(), c.requestDone) << "silent stays silent";
            continue;
        }
        ASSERT_TRUE(request->Result());
        auto launch = review.LaunchReviewFlow(request->Result());
        // 40 frames are 0.67 s, past the viewer's 0.5 s.
        Step(te, review, 40);
        EXPECT_EQ(launch->IsDone(), c.launchDone);
        EXPECT_EQ(launch->HasError(), c.launchError);
    }
}

TEST(StoreReviewStandIn, ALaunchWithoutInformationFails) {
    TestEngine te;
    StandInStoreReview review({}, std::make_unique<HeadlessReviewViewer>());
    // A missing result ends the launch with an error instead of leaving the caller waiting.
    auto launch = review.LaunchReviewFlow(nullptr);
    Step(te, review, 1);
    EXPECT_TRUE(launch->IsDone());
    EXPECT_EQ(launch->Error(), "no review information");
}

TEST(StoreReviewStandIn, TheCardEndsTheFlowByAStarOrByItsCloseButton) {
    Screen::SetSize(1280, 720);
    for (int press : {-1, 0, 4}) {  // close, the first star, the fifth
        TestEngine te;
        auto* card = new ReviewCard();
        // The review owns the card; the plain pointer is good only while the review lives.
        StandInStoreReview review({ReviewStandInMode::Ok, 0.0f}, std::unique_ptr<ReviewPresenter>(card));
        auto request = review.RequestReviewFlow();
        Step(te, review, 1);
        auto launch = review.LaunchReviewFlow(request->Result());
        Step(te, review, 120);
        EXPECT_FALSE(launch->IsDone()) << "the dialog waits for the player";
        CardButton* button = press < 0 ? card->CloseButton() : card->Star(press);
        ASSERT_NE(button, nullptr);
        UiRect rect = button->gameObject()->GetComponent<RectTransform>()->GetRect();
        EXPECT_GE(rect.Size().x, 150.0f);
        auto* canvas = te->GetSystem<CanvasSystem>();
        // Shows that nothing lies over the button before the press is sent.
        ASSERT_EQ(canvas->Raycast(rect.Center()), button->gameObject());
        float scale = Screen::height / RectTransform::kReferenceHeight;
        // The rectangle is in canvas units with y upwards, while the pointer takes pixels with y
        // downwards: canvas y 0 becomes pixel y 720.
        Vec2 pixels(rect.Center().x * scale, Screen::height - rect.Center().y * scale);
        canvas->HandlePointer(0, PointerEvent::Type::Down, pixels);
        canvas->HandlePointer(0, PointerEvent::Type::Up, pixels);
        Step(te, review, 1);
        EXPECT_TRUE(launch->IsDone());
        EXPECT_FALSE(launch->HasError());
        // The close button is -1 and gives 0 stars; indexes 0 and 4 give 1 and 5.
        EXPECT_EQ(card->StarsGiven(), press + 1);
        EXPECT_FALSE(card->IsOpen());
    }
}
