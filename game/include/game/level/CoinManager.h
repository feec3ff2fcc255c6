#pragma once
// Drives every coin of the level scene: each frame it runs Process() on the
// registered coins in registration order, passing over those that are gone
// (collected coins are destroyed). The list only grows. A level scene with
// coins holds exactly one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Coin;

class CoinManager : public Component {
public:
    static inline Ref<CoinManager> m_Instance;
    std::vector<Ref<Coin>> m_Coins;
    bool m_Shadows = true;

    static CoinManager* GetInstance();

    void AddCoin(Coin* c);
    // Flips m_Shadows and sets every live coin's shadow casting to it. The
    // starting value is not applied by itself: the first call turns them off.
    void ToggleShadows();

    void OnFrame() override;
};
