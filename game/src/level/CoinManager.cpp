#include "game/level/CoinManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Coin.h"

HH_COMPONENT(CoinManager).Field("m_Shadows", &CoinManager::m_Shadows);

CoinManager* CoinManager::GetInstance() { return GetInstanceOf(m_Instance); }

void CoinManager::AddCoin(Coin* c) {
    if (c) m_Coins.push_back(c);
}

void CoinManager::OnFrame() {
    // By index over the count at the start: a coin that registers during the
    // pass (a spawned one) starts moving next frame.
    const std::size_t n = m_Coins.size();
    for (std::size_t i = 0; i < n; ++i) {
        Coin* c = m_Coins[i].Get();
        if (!c || c->IsDestroying() || c->gameObject()->IsDestroying()) continue;
        c->Process();
    }
}

void CoinManager::ToggleShadows() {
    m_Shadows = !m_Shadows;
    for (const Ref<Coin>& ref : m_Coins) {
        Coin* c = ref.Get();
        if (!c) continue;
        // A coin's look may be made of several parts.
        for (MeshRenderer* r : c->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            r->material.castShadows = m_Shadows;
    }
}
