#pragma once
// Asks the player (in practice the parent holding the device) to rate the
// game through the store's in-app review, between a finished level and the
// next: never on a day whose day of the month is that of the last prompt,
// never again once a review flow has completed. Whatever happens (shown,
// refused, failed, or no answer within 3 s of game time) the caller's
// continuation runs, once.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

struct ReviewInfo;
class ReviewOperation;
class StoreReviewService;

enum class ReviewStatus { Idle = 0, Requesting = 1, Failed = 2, Showed = 3, Finished = 4 };

class ReviewManagerDialog : public Component {
public:
    static inline Ref<ReviewManagerDialog> m_Instance;
    static ReviewManagerDialog* GetInstance();

    static constexpr float kTimeout = 3.0f;  // seconds of game time
    static constexpr const char* kShowedKey = "ReviewShowed";
    static constexpr const char* kRatedKey = "ReviewRated";

    std::shared_ptr<ReviewInfo> m_ReviewInfo;
    StoreReviewService* m_ReviewManager = nullptr;
    bool m_RequestingReview = false;
    float m_ReviewRequestTime = 0.0f;
    ReviewStatus m_ReviewStatus = ReviewStatus::Idle;
    Callback m_CompleteAction;

    void OnCreate() override;
    void OnFrame() override;

    bool ReviewDialogShowed() const;
    bool ReviewDone() const;
    void TryReview(Callback OnComplete);
    void ReviewCompleted(const ReviewOperation& operation);
    void SetReviewed();
    void SetReviewShowed();

private:
    Routine RequestRoutine();
    Routine LaunchRoutine();

    std::string m_LaunchedLevel;  // the level the running flow came after
};
