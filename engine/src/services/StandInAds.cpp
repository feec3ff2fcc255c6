/*
 * Imitates an ad service: requests are recorded, answered after a set latency and shown through an
 * AdPresenter. Load and Show move an advertisement through its states, while Update, called once a
 * frame, runs the timers and the advertisement on screen. The callbacks run on the worker, not on
 * the caller's thread, so they must hand over whatever belongs to the main thread. Timers make no
 * progress without Update.
 */
#include "engine/services/StandInAds.h"

#include <atomic>

#include "engine/core/Log.h"

// Leaves out as it was when the text is unknown, so the caller's default survives.
bool ParseAdFill(const std::string& text, AdFill& out) {
    if (text == "fill")
        out = AdFill::Fill;
    else if (text == "nofill")
        out = AdFill::NoFill;
    else if (text == "fail")
        out = AdFill::Fail;
    else
        return false;
    return true;
}

// One advertisement of the stand-in; its state is read from any thread.
class StandInAds::Ad : public FullScreenAd, public std::enable_shared_from_this<StandInAds::Ad> {
public:
    // The path is Created, Loading, Loaded, Shown, with LoadFailed as the other end of Loading.
    // Nothing leads back, so each new try needs a new advertisement.
    enum class State { Created, Loading, Loaded, LoadFailed, Shown };
    Ad(StandInAds& sdk, AdKind kind, std::string unit) : m_Sdk(sdk), m_Kind(kind), m_Unit(std::move(unit)) {}

    AdKind Kind() const override { return m_Kind; }
    const std::string& AdUnitId() const override { return m_Unit; }
    // Passes shared ownership on, so that pending work keeps the advertisement alive even if the
    // app drops it. This needs an object held by a shared_ptr, as Create makes it.
    void Load(const AdRequest& request) override { m_Sdk.Load(shared_from_this(), request); }
    bool IsLoaded() const override { return m_State.load() == State::Loaded; }
    void Show() override { m_Sdk.Show(shared_from_this()); }
    std::string ResponseInfo() const override {
        std::lock_guard lock(m_Mutex);
        return m_Response.empty() ? "no response yet" : m_Response;
    }

    std::atomic<State> m_State{State::Created};
    // Guards m_Response, which the worker writes while other threads may read it.
    mutable std::mutex m_Mutex;
    std::string m_Response;

private:
    // A plain reference: Load and Show must not be called once the StandInAds is gone.
    StandInAds& m_Sdk;
    AdKind m_Kind;
    std::string m_Unit;
};

StandInAds::StandInAds(StandInAdsOptions options, std::unique_ptr<AdPresenter> presenter)
    : m_Options(options), m_Presenter(std::move(presenter)) {}

StandInAds::~StandInAds() = default;

void StandInAds::SetRequestConfiguration(const AdsRequestConfiguration& configuration) {
    std::lock_guard lock(m_Mutex);
    m_Configuration = configuration;
}

AdsRequestConfiguration StandInAds::RequestConfiguration() const {
    std::lock_guard lock(m_Mutex);
    return m_Configuration;
}

void StandInAds::SetFill(AdFill fill) {
    std::lock_guard lock(m_Mutex);
    m_Options.fill = fill;
}

AdFill StandInAds::Fill() const {
    std::lock_guard lock(m_Mutex);
    return m_Options.fill;
}

std::vector<AdRequestRecord> StandInAds::Requests() const {
    std::lock_guard lock(m_Mutex);
    return m_Requests;
}

void StandInAds::Initialize(std::function<void(const AdapterStatusMap&)> onComplete) {
    AdapterStatusMap status;
    // The status is fixed at the call; a SetFill during the latency does not change what
    // onComplete receives.
    status["StandInNetwork"] = {Fill() == AdFill::NoFill ? AdapterState::NotReady : AdapterState::Ready,
                                "the desktop's stand-in ad network"};
    After(m_Options.loadLatencySeconds, [onComplete = std::move(onComplete), status] {
        if (onComplete) onComplete(status);
    });
}

std::shared_ptr<FullScreenAd> StandInAds::Create(AdKind kind, const std::string& adUnitId) {
    return std::make_shared<Ad>(*this, kind, adUnitId);
}
std::shared_ptr<FullScreenAd> StandInAds::CreateRewardedAd(const std::string& adUnitId) {
    return Create(AdKind::Rewarded, adUnitId);
}
std::shared_ptr<FullScreenAd> StandInAds::CreateInterstitialAd(const std::string& adUnitId) {
    return Create(AdKind::Interstitial, adUnitId);
}

void StandInAds::Load(const std::shared_ptr<Ad>& ad, const AdRequest& request) {
    Ad::State expected = Ad::State::Created;
    // A second call returns without any callback, even after a failed load. The exchange is
    // atomic, so of two threads only one gets through.
    if (!ad->m_State.compare_exchange_strong(expected, Ad::State::Loading)) return;  // loads once
    AdRequestRecord record;
    record.kind = ad->Kind();
    record.adUnitId = ad->AdUnitId();
    record.extras = request.extras;
    AdFill fill;
    int response;
    {
        std::lock_guard lock(m_Mutex);
        record.childDirected = m_Configuration.tagForChildDirectedTreatment;
        record.maxAdContentRating = m_Configuration.maxAdContentRating;
        // Any value other than True refuses the request, including one that was never set.
        record.refused = record.childDirected != ChildDirectedTreatment::True;
        // Stored before the refusal is acted on, so Requests lists refused requests as well.
        m_Requests.push_back(record);
        // Fill and response number are settled at the request, so a later SetFill affects only
        // later loads.
        fill = m_Options.fill;
        response = m_NextResponse++;
    }
    if (record.refused) {
        Log::Error("Ad request refused: the app is not configured for child-directed treatment");
        ad->m_State = Ad::State::LoadFailed;
        // Posted, not called here, so the app's handler never runs inside its own call to Load.
        m_Worker.Post([ad] {
            if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad("not tagged child-directed");
        });
        return;
    }
    // AdFill::Fail loads like Fill and only fails later, in Show.
    After(m_Options.loadLatencySeconds, [ad, fill, response] {
        {
            std::lock_guard lock(ad->m_Mutex);
            ad->m_Response = "stand-in response " + std::to_string(response) + " (StandInNetwork, " +
                             (fill == AdFill::NoFill ? "no fill" : "filled") + ")";
        }
        if (fill == AdFill::NoFill) {
            ad->m_State = Ad::State::LoadFailed;
            if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad("no fill");
            return;
        }
        // Set before the callback, so IsLoaded is already true when OnAdLoaded runs.
        ad->m_State = Ad::State::Loaded;
        if (ad->OnAdLoaded) ad->OnAdLoaded();
    });
}

void StandInAds::Show(const std::shared_ptr<Ad>& ad) {
    auto failToShow = [this, ad](std::string error) {
        m_Worker.Post([ad, error] {
            if (ad->OnAdFailedToShow) ad->OnAdFailedToShow(error);
        });
    };
    // Tested before the state changes, so an advertisement turned away here stays Loaded and can
    // be shown later.
    if (m_OnScreen) return failToShow("another advertisement is on screen");
    Ad::State expected = Ad::State::Loaded;
    // The exchange uses the advertisement up: a second Show finds Shown and reports "not loaded".
    // The same holds after the failure on the next line.
    if (!ad->m_State.compare_exchange_strong(expected, Ad::State::Shown)) return failToShow("not loaded");
    if (Fill() == AdFill::Fail) return failToShow("the stand-in was told to fail");
    m_OnScreen = ad;
    // Both belong to the advertisement on screen and must start afresh, or the next one would
    // inherit watched time and a reward already given.
    m_Watched = 0.0f;
    m_Rewarded = false;
    float seconds =
        ad->Kind() == AdKind::Rewarded ? m_Options.rewardedSeconds : m_Options.interstitialSeconds;
    m_Presenter->Open(ad->Kind(), seconds);
}

void StandInAds::After(float seconds, std::function<void()> work) {
    std::lock_guard lock(m_Mutex);
    m_Timers.push_back({seconds, std::move(work)});
}

void StandInAds::Update(float dt) {
    // Due work is gathered under the lock and posted after it is released. Timers that run out in
    // the same call keep the order in which they were added.
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_Mutex);
        for (auto it = m_Timers.begin(); it != m_Timers.end();) {
            it->left -= dt;
            // A latency of 0.5 with frames of 0.2 leaves 0.3, then 0.1, then less than zero, so
            // the work is posted in the third call.
            if (it->left <= 0.0f) {
                due.push_back(std::move(it->work));
                it = m_Timers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& work : due) m_Worker.Post(std::move(work));

    // This copy keeps the advertisement at hand for the closing event after m_OnScreen is reset.
    std::shared_ptr<Ad> ad = m_OnScreen;
    if (!ad) return;
    float seconds =
        ad->Kind() == AdKind::Rewarded ? m_Options.rewardedSeconds : m_Options.interstitialSeconds;
    m_Watched += dt;
    // Held at zero: 5.1 seconds watched of 5 gives the presenter 0, not -0.1.
    float remaining = std::max(seconds - m_Watched, 0.0f);
    m_Presenter->Update(remaining);
    if (!m_Rewarded && remaining <= 0.0f) {
        // Set once the time is up, for both kinds, so the reward is posted once and not in every
        // later frame. An advertisement closed before that earns none.
        m_Rewarded = true;
        if (ad->Kind() == AdKind::Rewarded)
            m_Worker.Post([ad] {
                if (ad->OnUserEarnedReward) ad->OnUserEarnedReward();
            });
    }
    // A card taken down by anything else (the engine going) counts as closed.
    if (m_Presenter->CloseRequested() || !m_Presenter->IsOpen()) {
        // Comes after the reward step, so when both fall in one frame the reward is posted before
        // the closing event.
        m_Presenter->Close();
        // Lets the next Show through, which is refused while this is set.
        m_OnScreen.reset();
        m_Worker.Post([ad] {
            if (ad->OnAdClosed) ad->OnAdClosed();
        });
    }
}
