/*
 * Asks the store for its review prompt and remembers in Settings that it was shown or completed.
 * TryReview starts RequestRoutine, which hands over to LaunchRoutine once the request succeeds.
 * The routines and the completion listener only set m_ReviewStatus; OnFrame watches it, applies
 * the timeout and runs the caller's callback.
 */
#include "game/services/ReviewManagerDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/StoreReview.h"
#include "game/flow/LevelManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ReviewDate.h"

HH_COMPONENT(ReviewManagerDialog);

namespace {
void LogEvent(const std::string& name) {
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogEvent(name);
}
std::string LevelNumber() { return std::to_string(LevelManager::m_LevelIndex.Get()); }
}  // namespace

ReviewManagerDialog* ReviewManagerDialog::GetInstance() { return GetInstanceOf(m_Instance); }

void ReviewManagerDialog::OnCreate() {
    m_Instance = this;
    DontDestroyOnLoad(gameObject());
}

// A missing key or a stored text that does not parse counts as not shown.
bool ReviewManagerDialog::ReviewDialogShowed() const {
    if (!Settings::HasKey(kShowedKey)) return false;
    std::optional<ReviewDate> shown = ReviewDate::Parse(Settings::GetString(kShowedKey));
    // Only the day of the month counts, as the prompt has always done.
    return shown && shown->day == ReviewDate::Today().day;
}

// Only the key's presence is tested; the stored value is not read.
bool ReviewManagerDialog::ReviewDone() const { return Settings::HasKey(kRatedKey); }

// The callback is not run from here: OnFrame runs it after the status turns to Failed or Finished.
// A callback still waiting from an earlier call is replaced without being run.
void ReviewManagerDialog::TryReview(Callback OnComplete) {
    // A request still running from before is dropped; this one counts.
    StopAllRoutines();
    m_ReviewStatus = ReviewStatus::Requesting;
    m_CompleteAction = std::move(OnComplete);
    m_ReviewRequestTime = static_cast<float>(Time::time());
    Log::Info("Request time: " + std::to_string(m_ReviewRequestTime), this);
    StartRoutine(RequestRoutine());
}

Routine ReviewManagerDialog::RequestRoutine() {
    ServicesSystem* services = ServicesSystem::Current();
    m_ReviewManager = services ? &services->Review() : nullptr;
    m_RequestingReview = true;
    if (!m_ReviewManager) {
        Log::Info("Request fail 128", this);
        // Setting the status is enough to report the failure, as OnFrame picks it up and runs the
        // callback.
        m_ReviewStatus = ReviewStatus::Failed;
        m_RequestingReview = false;
        co_return;
    }
    std::shared_ptr<ReviewOperation> request = m_ReviewManager->RequestReviewFlow();
    // The operation stays alive in this frame; the wait holds only a plain
    // pointer (a non-trivial capture in a co_await temporary trips GCC 12).
    const ReviewOperation* pending = request.get();
    co_await WaitUntil{[pending] { return pending->IsDone(); }};
    if (request->HasError()) {
        Log::Info("Request fail 128", this);
        m_ReviewStatus = ReviewStatus::Failed;
        m_RequestingReview = false;
        co_return;
    }
    m_ReviewInfo = request->Result();
    StartRoutine(LaunchRoutine());
}

Routine ReviewManagerDialog::LaunchRoutine() {
    // The way on may start the next level before the flow is marked shown.
    m_LaunchedLevel = LevelNumber();
    std::shared_ptr<ReviewOperation> launch = m_ReviewManager->LaunchReviewFlow(m_ReviewInfo);
    Ref<ReviewManagerDialog> self(this);
    // The listener takes a plain pointer because the operation holds the listener; a shared
    // pointer there would make the operation keep itself alive.
    ReviewOperation* op = launch.get();
    launch->completed.AddListener([self, op] {
        if (auto* d = self.Get()) d->ReviewCompleted(*op);
    });
    const ReviewOperation* running = launch.get();
    co_await WaitUntil{[running] { return running->IsDone(); }};
    m_ReviewInfo = nullptr;
    if (launch->HasError()) {
        m_ReviewStatus = ReviewStatus::Failed;
        m_RequestingReview = false;
        Log::Info("Launch fail 154", this);
        co_return;
    }
    // OnFrame acts on Finished but not on Showed, so this pause gives it a frame to see Finished
    // before the status is overwritten below.
    co_await NextFrame{};
    SetReviewShowed();
    m_RequestingReview = false;
    m_ReviewStatus = ReviewStatus::Showed;
}

void ReviewManagerDialog::ReviewCompleted(const ReviewOperation& operation) {
    // A launch that ended in an error is not a review done.
    if (operation.HasError()) return;
    SetReviewed();
    m_ReviewStatus = ReviewStatus::Finished;
}

// Uses the level noted at launch, and the current one if none was noted. A launch from level 12
// logs "Review_Reviewed_12" even if the game has moved on.
void ReviewManagerDialog::SetReviewed() {
    LogEvent("Review_Reviewed_" + (m_LaunchedLevel.empty() ? LevelNumber() : m_LaunchedLevel));
    Settings::SetString(kRatedKey, "true");
}

void ReviewManagerDialog::SetReviewShowed() {
    LogEvent("Review_Show_" + (m_LaunchedLevel.empty() ? LevelNumber() : m_LaunchedLevel));
    // Cleared only here, after both events have had the chance to use it.
    m_LaunchedLevel.clear();
    std::string today = ReviewDate::Today().Text();
    Log::Info("Set String: " + today, this);
    Settings::SetString(kShowedKey, today);
}

void ReviewManagerDialog::OnFrame() {
    // The status stays Requesting during the launch as well, so the time limit counts from
    // TryReview to the completion, not just to the answer of the request.
    if (m_ReviewStatus == ReviewStatus::Requesting && Time::time() - m_ReviewRequestTime > kTimeout) {
        Log::Info("Request: " + std::to_string(Time::time()) + " " + std::to_string(m_ReviewRequestTime),
                  this);
        m_ReviewStatus = ReviewStatus::Failed;
    }
    if (m_ReviewStatus == ReviewStatus::Failed || m_ReviewStatus == ReviewStatus::Finished) {
        // Failed and Finished run the same callback, so the caller is not told which one it was.
        if (m_CompleteAction) {
            Callback action = std::move(m_CompleteAction);
            m_CompleteAction = nullptr;
            action();
        }
        m_ReviewStatus = ReviewStatus::Idle;
    }
}
