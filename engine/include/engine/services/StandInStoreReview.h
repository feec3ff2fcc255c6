#pragma once
// The store review's stand-in: a request answers after a short wait; a
// launch puts up the presenter's dialog and ends when the player is done
// with it. Either step can be told to fail, or the service to never answer,
// so every outcome of the game's flow can be reached. Timers run on the
// main thread in unscaled time.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/ReviewPresenter.h"
#include "engine/services/StoreReview.h"

enum class ReviewStandInMode {
    Ok,            // the flow is shown and ends
    RequestFails,  // the request ends with an error
    LaunchFails,   // the request works, the launch ends with an error
    Silent,        // nothing ever answers
};
// "ok", "requestfail", "launchfail" or "silent"; false for anything else.
bool ParseReviewMode(const std::string& text, ReviewStandInMode& out);

struct StandInReviewOptions {
    ReviewStandInMode mode = ReviewStandInMode::Ok;
    float requestSeconds = 0.3f;  // until a request or a failing launch answers
};

class StandInStoreReview : public StoreReviewService {
public:
    StandInStoreReview(StandInReviewOptions options, std::unique_ptr<ReviewPresenter> presenter);

    std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) override;
    // Main thread, once a frame.
    void Update(float unscaledDeltaTime);

    void SetMode(ReviewStandInMode mode) { m_Options.mode = mode; }
    ReviewPresenter& Presenter() { return *m_Presenter; }
    int Requests() const { return m_RequestCount; }
    int Launches() const { return m_LaunchCount; }

private:
    struct Pending {
        std::shared_ptr<ReviewOperation> operation;
        float left;
        std::string error;
        std::shared_ptr<ReviewInfo> result;
    };
    StandInReviewOptions m_Options;
    std::unique_ptr<ReviewPresenter> m_Presenter;
    std::vector<Pending> m_Pending;
    std::shared_ptr<ReviewOperation> m_Launch;  // the flow on screen
    int m_RequestCount = 0;
    int m_LaunchCount = 0;
};
