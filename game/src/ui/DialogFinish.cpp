/*
 * Runs the level-complete screen: it lights the stars, counts up the results, stores the score and
 * leads on to the next level, a restart or the menu. The results come from the coin and enemy
 * counters of the level underneath, so they are read before that level is unloaded. Each way out
 * passes through Leave, which accepts the first choice and hands the scene change to the fader.
 * The way to the next level may first stop for a review or an advertisement.
 */
#include "game/ui/DialogFinish.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenScale.h"
#include "engine/ui/Button.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/progress/ProgressManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ConfigManager.h"
#include "game/services/ReviewManagerDialog.h"
#include "game/tweens/TweenLocalPosition.h"
#include "game/tweens/TweenTextNumber.h"
#include "game/ui/DialogCoinHud.h"
#include "game/ui/DialogEnemiesHud.h"
#include "game/ui/DialogHud.h"
#include "game/ui/DialogNewItemNotification.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogFinish)
    .Field("m_LevelFinishFader", &DialogFinish::m_LevelFinishFader)
    .Field("m_Notification", &DialogFinish::m_Notification)
    .Field("m_Dialog", &DialogFinish::m_Dialog)
    .Field("m_NextButton", &DialogFinish::m_NextButton)
    .Field("m_RestartButton", &DialogFinish::m_RestartButton)
    .Field("m_MenuButton", &DialogFinish::m_MenuButton)
    .Field("m_StoreButton", &DialogFinish::m_StoreButton);

namespace {
// The listener holds a Ref to the dialog and asks it at each click, so a click that arrives after
// the dialog is gone does nothing. A button not set in the scene is passed over.
template <class Fn>
void Bind(Button* button, DialogFinish* owner, Fn fn) {
    if (!button) return;
    Ref<DialogFinish> self(owner);
    button->onClick.AddListener([self, fn] {
        if (DialogFinish* d = self.Get()) fn(*d);
    });
    UIHelpers::SetUpButtonScales(button->gameObject(), 0.85f, 1.0f);
}

// Plays a tween laid out in the scene from its start: it shows its start
// value at once and moves after its own delay.
void PlayFromStart(Tweener* t) {
    if (!t) return;
    t->Play(true);
    t->Sample(0.0f, false);
}

void CountUp(GameObject* text, int value) {
    if (!text) return;
    TweenTextNumber::Begin(text, DialogFinish::kCountDuration, value, DialogFinish::kCountDelay,
                           Tweener::Method::EaseIn);
}
}  // namespace

DialogFinish* DialogFinish::GetInstance() { return GetInstanceOf(m_Instance); }

int DialogFinish::StarsShown(float share) {
    // Each share passed adds one star. The first two must be exceeded but the third need only be
    // reached, so a share equal to kStar1Share adds nothing while one equal to kStar3Share adds
    // its star. ScoreLevel stores the coin counter's own star count, so a change here alters only
    // the stars lit on screen.
    return (share > kStar1Share ? 1 : 0) + (share > kStar2Share ? 1 : 0) + (share >= kStar3Share ? 1 : 0);
}

void DialogFinish::OnCreate() {
    m_Instance = this;
    Bind(m_NextButton.Get(), this, [](DialogFinish& d) { d.NextLevel(); });
    Bind(m_RestartButton.Get(), this, [](DialogFinish& d) { d.RestartLevel(); });
    Bind(m_MenuButton.Get(), this, [](DialogFinish& d) { d.LoadMenu(false); });
    Bind(m_StoreButton.Get(), this, [](DialogFinish& d) { d.LoadMenu(true); });
}

void DialogFinish::OnStart() {
    // Going back does the same as the menu button, until Unregister takes the entry away.
    if (BackButtonManager* back = BackButtonManager::GetInstance()) {
        Ref<DialogFinish> self(this);
        back->RegisterButton(this, [self] {
            if (DialogFinish* d = self.Get()) d->LoadMenu(false);
        });
    }
    // Has to come first: the star and count animations work on the references stored here, and
    // would find nothing to play without them.
    LookUp();
    AnimateStars();
    AnimateCoins();
    ScoreLevel();
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance())
        analytics->LogEvent("LevelFinish_" + std::to_string(LevelManager::m_LevelIndex.Get()));
    if (SoundManager* sounds = SoundManager::GetInstance()) {
        sounds->CreateAudioShot(GameSounds::LevelFinish, false);
        sounds->CreateAudioShot(GameSounds::Player_Win, kWinSoundDelay);
    }
}

// Covers a dialog that is destroyed without one of its buttons having been used; after Leave this
// is a repeat.
void DialogFinish::OnDestroy() { Unregister(); }

void DialogFinish::LookUp() {
    GameObject* panel = m_Dialog.Get();
    if (!panel) {
        Log::Error("DialogFinish has no panel (m_Dialog)", this);
        return;
    }
    // A missing child gives a warning and null rather than an end to the lookup, so the rest of
    // the panel still works.
    auto find = [&](const std::string& path) -> GameObject* {
        Transform* t = panel->transform.Find(path);
        if (!t) Log::Warning("Level-complete panel has no child " + path, this);
        return t ? t->gameObject() : nullptr;
    };
    // The two arrays run in parallel, so one loop fills six fields: i = 0 looks up
    // "Stars/Star1/On" and stores its tweens in m_Star1 and m_StarPos1.
    Ref<TweenScale>* scales[] = {&m_Star1, &m_Star2, &m_Star3};
    Ref<TweenLocalPosition>* moves[] = {&m_StarPos1, &m_StarPos2, &m_StarPos3};
    for (int i = 0; i < 3; ++i) {
        GameObject* star = find("Stars/Star" + std::to_string(i + 1) + "/On");
        *scales[i] = star ? star->GetComponent<TweenScale>() : nullptr;
        *moves[i] = star ? star->GetComponent<TweenLocalPosition>() : nullptr;
    }
    m_CoinsCollected = find("CoinCount");
    m_EnemiesDefeated = find("EnemiesCount");
}

void DialogFinish::AnimateStars() {
    DialogCoinHud* coins = DialogCoinHud::GetInstance();
    m_LitStars = coins ? StarsShown(coins->GetCollectedCoinsPercent()) : 0;
    TweenScale* scales[] = {m_Star1.Get(), m_Star2.Get(), m_Star3.Get()};
    TweenLocalPosition* moves[] = {m_StarPos1.Get(), m_StarPos2.Get(), m_StarPos3.Get()};
    // Stars light in order, so a count of 2 plays the first two and leaves the third as it was
    // laid out. StarsShown adds up three ones at most, which keeps the index within the arrays.
    for (int i = 0; i < m_LitStars; ++i) {
        PlayFromStart(scales[i]);
        PlayFromStart(moves[i]);
    }
}

void DialogFinish::AnimateCoins() {
    DialogCoinHud* coins = DialogCoinHud::GetInstance();
    DialogEnemiesHud* enemies = DialogEnemiesHud::GetInstance();
    // A counter that is not there counts as 0, so the label still gets a number.
    CountUp(m_CoinsCollected.Get(), coins ? coins->GetCollectedCoinCount() : 0);
    CountUp(m_EnemiesDefeated.Get(), enemies ? enemies->GetDefeatedEnemiesCount() : 0);
}

void DialogFinish::ScoreLevel() {
    DialogCoinHud* coins = DialogCoinHud::GetInstance();
    if (!coins) {
        // No level under the dialog to score (a level-building fault, or the
        // overlay opened on its own): the record keeps what it has.
        Log::Warning("No coin counter under the level-complete dialog; nothing is stored", this);
        return;
    }
    const int collected = coins->GetCollectedCoinCount();
    // The score first, then the wallet: each is written as it changes.
    ProgressManager::SetLevelScore(LevelManager::m_LevelIndex.Get(), collected, coins->GetStarCountByCoins());
    ProgressManager::AddCoins(collected);
    if (DialogNewItemNotification* notice = m_Notification.Get()) {
        // Read after AddCoins, so it includes this level's coins. With 120 before and 30
        // collected, the notice gets 150 as the new amount and 120 as the old one.
        const int wallet = ProgressManager::GetCoinCount();
        notice->ShowNotification(wallet, wallet - collected);
    }
}

void DialogFinish::Unregister() {
    // The cached manager only: at the end of a run it may be gone already.
    if (BackButtonManager* back = BackButtonManager::m_Instance.Get()) back->Unregister(this);
}

bool DialogFinish::Leave(Callback whenCovered) {
    // Nothing here clears the flag again: once one way out is chosen, later taps return false and
    // their callbacks are dropped, even while the screen is still fading.
    if (m_Leaving) return false;
    m_Leaving = true;
    UIHelpers::PlayClickSound();
    Unregister();
    // With no fader the callback runs at once, inside this call, so the scene change may have
    // begun by the time Leave returns.
    if (Fader* fader = m_LevelFinishFader.Get())
        fader->FadeIn(std::move(whenCovered));
    else
        whenCovered();
    return true;
}

void DialogFinish::RestartLevel() {
    // Captures nothing of the dialog, so it can still run if the dialog is gone when the screen is
    // covered.
    Leave([] {
        // Time is set running again before the scenes change, so a pause does not carry over into
        // the restarted level.
        Time::SetTimeScale(1.0f);
        if (LevelManager* levels = LevelManager::GetInstance()) {
            levels->UnloadFinishScene();
            levels->RestartLevel();
        } else {  // a test ground opened without the level manager
            SceneManager::UnloadSceneAsync("LevelFinish");
            SceneManager::LoadScene(SceneManager::GetActiveSceneName());
        }
    });
}

void DialogFinish::LoadMenu(bool openStore) {
    // Checked here as well as in Leave, because the next line changes shared state: a late tap on
    // the store button must not alter where an earlier tap on the menu button leads.
    if (m_Leaving) return;
    // This outlives the scene: DialogHud reads it in OnStart when the menu loads, opens the store
    // if it is set, and then clears it.
    DialogHud::m_OpenStore = openStore;
    Leave([] {
        Time::SetTimeScale(1.0f);
        if (LevelManager* levels = LevelManager::GetInstance()) {
            levels->UnloadFinishScene();
            levels->LoadMenu();
        } else {
            SceneManager::UnloadSceneAsync("LevelFinish");
            SceneManager::LoadScene("Menu");
        }
    });
}

void DialogFinish::NextLevel() {
    // The level just finished, fixed now: the review and the advertisement
    // are asked about this one.
    const std::string levelName = "Level" + std::to_string(LevelManager::m_LevelIndex.Get());
    Ref<DialogFinish> self(this);
    Leave([self, levelName] {
        if (DialogFinish* d = self.Get()) d->GoOn(levelName);
    });
}

void DialogFinish::GoOn(const std::string& levelName) {
    // The review's watchdog and the services count game time: a level paused
    // while its screen went dark must not hold the way on.
    Time::SetTimeScale(1.0f);
    Ref<DialogFinish> self(this);
    Callback next = [self] {
        if (DialogFinish* d = self.Get()) d->LoadNextLevel();
    };
    ConfigManager* config = ConfigManager::GetInstance();
    ReviewManagerDialog* review = ReviewManagerDialog::GetInstance();
    // The review is asked about first and ends the function, so a level that brings up a review
    // does not show an advertisement too. If either service is missing, its step is left out.
    if (config && review && config->CanShowReview(levelName) && !review->ReviewDialogShowed() &&
        !review->ReviewDone()) {
        review->TryReview(next);
        return;
    }
    AdsManager* ads = AdsManager::GetInstance();
    if (config && ads && config->CanWatchAdOnLevel(levelName)) {
        // The same callback goes in all three places, so the way on does not depend on which of
        // them is called.
        ads->WatchInterstitialAd(levelName, next, next, next);
        return;
    }
    LoadNextLevel();
}

void DialogFinish::LoadNextLevel() {
    // Once: an advertisement that reports twice must not skip a level.
    if (m_WentOn) return;
    // Set before any loading begins, so that a second report arriving during it is stopped as
    // well. m_Leaving cannot do this, as it is already true by now.
    m_WentOn = true;
    Time::SetTimeScale(1.0f);
    LevelManager* levels = LevelManager::GetInstance();
    if (!levels) {
        Log::Warning("No level manager: the level-complete dialog goes back to the menu", this);
        SceneManager::UnloadSceneAsync("LevelFinish");
        SceneManager::LoadScene("Menu");
        return;
    }
    levels->UnloadFinishScene();
    // When there is no further level to load, the menu takes its place.
    if (levels->CanLoadNextLevel())
        levels->LoadNextLevel();
    else
        levels->LoadMenu();
}
