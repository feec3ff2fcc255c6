#pragma once
// The level-complete dialog, on the scene "LevelFinish" that the finish
// volume adds over the level. Before its first frame it scores the level
// once: it lights up to three stars (by the collected share: over 0.33, over
// 0.66, from 0.99), counts up the coins collected and the raccoons beaten,
// stores the level's coins and stars (SetLevelScore: the last run's result,
// better or worse), then adds the coins to the wallet, shows the new-item
// notice when these coins brought an item within reach, reports
// "LevelFinish_" and the level number and plays the win sounds.
//
// The stars light at the display thresholds, which are not the stored star
// rule's: with 99 of 100 coins three stars light and two are stored.
//
// Its buttons (and the back key, as the menu button) leave behind the
// finish scene's own cover (m_LevelFinishFader): next level, restart, menu,
// and the store, which opens the store at once in the menu. The first one
// pressed is the way out; later presses are ignored, so a second tap can
// neither skip a level nor leave a stale "open the store" behind. On the way
// to the next level come the store-review prompt or an interstitial, as the
// configuration allows for the level just finished; after level 10 the way
// leads to the menu. Time runs at 1 again before any scene changes.
//
// Below the panel (m_Dialog): "Stars/Star1/On" to "Stars/Star3/On" (each
// with a TweenScale and a TweenLocalPosition laid out in the scene),
// "CoinCount" and "EnemiesCount" (texts).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class Button;
class DialogNewItemNotification;
class Fader;
class GameObject;
class TweenLocalPosition;
class TweenScale;

class DialogFinish : public Component {
public:
    // Collected share above which each star lights (the third from it on).
    static constexpr float kStar1Share = 0.33f;
    static constexpr float kStar2Share = 0.66f;
    static constexpr float kStar3Share = 0.99f;
    static constexpr float kCountDuration = 1.7f;
    static constexpr float kCountDelay = 3.0f;
    static constexpr float kWinSoundDelay = 1.3f;

    static inline Ref<DialogFinish> m_Instance;

    Ref<Fader> m_LevelFinishFader;
    Ref<DialogNewItemNotification> m_Notification;
    Ref<GameObject> m_Dialog;
    Ref<TweenScale> m_Star1, m_Star2, m_Star3;
    Ref<TweenLocalPosition> m_StarPos1, m_StarPos2, m_StarPos3;
    Ref<GameObject> m_CoinsCollected;
    Ref<GameObject> m_EnemiesDefeated;
    // The panel's buttons, bound here.
    Ref<Button> m_NextButton;
    Ref<Button> m_RestartButton;
    Ref<Button> m_MenuButton;
    Ref<Button> m_StoreButton;

    static DialogFinish* GetInstance();

    // How many stars the dialog lights for a collected share.
    static int StarsShown(float share);

    void AnimateStars();
    void AnimateCoins();
    void RestartLevel();
    void NextLevel();
    void LoadMenu(bool openStore);
    void LoadNextLevel();

    // What the dialog put up: stars lit, and whether a way out was chosen.
    int LitStars() const { return m_LitStars; }
    bool Leaving() const { return m_Leaving; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void LookUp();
    void ScoreLevel();
    void Unregister();
    // Takes the way out once: the click, the back key's entry gone, then the
    // cover fades in and `whenCovered` runs. False when a way was taken already.
    bool Leave(Callback whenCovered);
    void GoOn(const std::string& levelName);

    int m_LitStars = 0;
    bool m_Leaving = false;
    bool m_WentOn = false;
};
