#pragma once
// The app store's in-app review, as the game uses it: ask for a review flow
// (an operation that ends with review information or an error), then launch
// it with that information (an operation that ends when the platform's
// dialog is done, or with an error). The platform never says whether the
// player rated, only that the flow ended. Operations end and raise their
// completion on the main thread; the game polls IsDone once a frame.
#include <memory>
#include <string>

#include "engine/core/Event.h"

struct ReviewInfo {
    std::string token;  // the platform's handle of one flow
};

class ReviewOperation {
public:
    bool IsDone() const { return m_Done; }
    bool HasError() const { return !m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    // The request's result (none for a launch, or after an error).
    std::shared_ptr<ReviewInfo> Result() const { return m_Result; }
    // Raised once, when the operation ends.
    Event<> completed;

    // The service ends the operation (once; later calls do nothing).
    void Finish(std::string error, std::shared_ptr<ReviewInfo> result = nullptr);

private:
    bool m_Done = false;
    std::string m_Error;
    std::shared_ptr<ReviewInfo> m_Result;
};

class StoreReviewService {
public:
    virtual ~StoreReviewService() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) = 0;
};
