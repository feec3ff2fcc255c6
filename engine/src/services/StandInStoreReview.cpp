/*
 * Plays the part of a store's review service with scripted outcomes. Requests and launches hand
 * back an unfinished operation at once; Update counts down the queued ones and finishes them, and
 * also drives the presenter for the one launch that may be open. In silent mode an operation from
 * a request, or from a launch with review information, is left unfinished.
 */
#include "engine/services/StandInStoreReview.h"

// An unknown word returns false and leaves `out` as it was; matching is case-sensitive.
bool ParseReviewMode(const std::string& text, ReviewStandInMode& out) {
    if (text == "ok")
        out = ReviewStandInMode::Ok;
    else if (text == "requestfail")
        out = ReviewStandInMode::RequestFails;
    else if (text == "launchfail")
        out = ReviewStandInMode::LaunchFails;
    else if (text == "silent")
        out = ReviewStandInMode::Silent;
    else
        return false;
    return true;
}

StandInStoreReview::StandInStoreReview(StandInReviewOptions options,
                                       std::unique_ptr<ReviewPresenter> presenter)
    : m_Options(options), m_Presenter(std::move(presenter)) {}

std::shared_ptr<ReviewOperation> StandInStoreReview::RequestReviewFlow() {
    auto op = std::make_shared<ReviewOperation>();
    ++m_RequestCount;
    switch (m_Options.mode) {
        case ReviewStandInMode::Silent:
            break;
        case ReviewStandInMode::RequestFails:
            m_Pending.push_back({op, m_Options.requestSeconds, "the store is not reachable", nullptr});
            break;
        default: {
            auto info = std::make_shared<ReviewInfo>();
            info->token = "stand-in flow " + std::to_string(m_RequestCount);
            m_Pending.push_back({op, m_Options.requestSeconds, "", info});
        }
    }
    return op;
}

std::shared_ptr<ReviewOperation> StandInStoreReview::LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) {
    auto op = std::make_shared<ReviewOperation>();
    ++m_LaunchCount;
    // Missing information is checked before the mode, so it fails even in silent mode. Its zero
    // delay puts the failure in the next Update, not inside this call.
    if (!info) {
        m_Pending.push_back({op, 0.0f, "no review information", nullptr});
    } else if (m_Options.mode == ReviewStandInMode::LaunchFails) {
        m_Pending.push_back({op, m_Options.requestSeconds, "the review flow could not start", nullptr});
    } else if (m_Options.mode != ReviewStandInMode::Silent) {
        // One launch is tracked at a time, so the older one is finished with an error before its
        // slot is reused.
        if (m_Launch) m_Launch->Finish("another review flow replaced this one");
        m_Launch = op;
        m_Presenter->Open();
    }
    return op;
}

void StandInStoreReview::Update(float dt) {
    // Finished first, then removed: a completion handler may ask for more.
    std::vector<Pending> due;
    for (auto it = m_Pending.begin(); it != m_Pending.end();) {
        it->left -= dt;
        if (it->left <= 0.0f) {
            due.push_back(std::move(*it));
            it = m_Pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.operation->Finish(p.error, p.result);
    if (!m_Launch) return;
    m_Presenter->Update(dt);
    if (m_Presenter->Finished() || !m_Presenter->IsOpen()) {
        m_Presenter->Close();
        // The slot is emptied before Finish so that a completion handler can launch another flow
        // without it being wiped afterwards.
        std::shared_ptr<ReviewOperation> op = std::move(m_Launch);
        m_Launch.reset();
        op->Finish("");
    }
}
