#pragma once
// The level's coin counter and the coin bar of the HUD. At its first frame
// it counts the coins on active objects of the loaded scenes; from then on
// the set only shrinks as those coins are collected. The bar ("Progress"
// below the panel) fills with the collected share, the check mark
// ("CheckMark") shows once no counted coin is left, and the panel's
// animation (its default clip is the pulse) plays at every pick-up.
//
// It is the authority for the level's score: the level-complete dialog reads
// GetCollectedCoinCount(), GetCollectedCoinsPercent() and
// GetStarCountByCoins(). It also keeps the pitch of the coin sound: each
// pick-up raises it by 0.1 for the next coin; once 0.3 s of game time pass
// without one, it falls by 0.3 a second back to 1, and is held in [1, 1.5]
// while it falls.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animation;
class Coin;
class GameObject;
class Image;

class DialogCoinHud : public Component {
public:
    static constexpr float kPitchStep = 0.1f;
    static constexpr float kRunWindow = 0.3f;  // seconds between pick-ups that keep a run going
    static constexpr float kPitchFall = 0.3f;  // per second after a run
    static constexpr float kMinPitch = 1.0f;
    static constexpr float kMaxPitch = 1.5f;

    static inline Ref<DialogCoinHud> m_Instance;
    Ref<GameObject> m_Dialog;
    Ref<Image> m_Progress;
    Ref<Image> m_CheckMark;
    std::vector<Ref<Coin>> m_Coins;
    int m_InitialCoinsCount = 0;
    Ref<Animation> m_Animation;
    float m_CoinPitch = 1.0f;
    float m_CoinCollectTime = 0.0f;  // game time of the last pick-up

    static DialogCoinHud* GetInstance();

    // Called by a coin when the player picks it up, after it started its sound.
    void CoinCollected(Coin* c);
    void RecalculateCoins();
    int GetCollectedCoinCount() const;
    int GetLevelCoinCount() const { return m_InitialCoinsCount; }
    // The collected share, 0..1, in single precision: 1 - left / counted.
    float GetCollectedCoinsPercent() const;
    // 0 below 0.33, 1 below 0.66, 2 below 1, 3 for all (single precision).
    int GetStarCountByCoins() const;
    float GetCoinPitch() const { return m_CoinPitch; }

    // The star rule on a share, for the counter and for tests.
    static int StarsForShare(float share);
    // The collected share of `counted` coins with `left` of them left.
    static float CollectedShare(int left, int counted);

    void OnStart() override;
    void OnFrame() override;
};
