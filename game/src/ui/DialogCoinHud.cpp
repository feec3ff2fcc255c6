#include "game/ui/DialogCoinHud.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/level/Coin.h"

HH_COMPONENT(DialogCoinHud)
    .Field("m_Dialog", &DialogCoinHud::m_Dialog)
    .Field("m_CoinPitch", &DialogCoinHud::m_CoinPitch);

DialogCoinHud* DialogCoinHud::GetInstance() { return GetInstanceOf(m_Instance); }

void DialogCoinHud::OnStart() {
    m_Instance = this;
    m_Coins.clear();
    for (Coin* c : FindObjectsOfType<Coin>()) m_Coins.push_back(c);
    if (GameObject* panel = m_Dialog.Get()) {
        if (Transform* t = panel->transform.Find("CheckMark"))
            m_CheckMark = t->gameObject()->GetComponent<Image>();
        if (Transform* t = panel->transform.Find("Progress"))
            m_Progress = t->gameObject()->GetComponent<Image>();
        m_Animation = panel->GetComponent<Animation>();
    }
    m_InitialCoinsCount = static_cast<int>(m_Coins.size());
    RecalculateCoins();
}

float DialogCoinHud::CollectedShare(int left, int counted) {
    // Nothing counted leaves nothing to collect: all of it is collected.
    // (0 / 0 would give a share that is not a number, which no record or
    // bar can hold.)
    if (counted <= 0) return 1.0f;
    return 1.0f - static_cast<float>(left) / static_cast<float>(counted);
}

int DialogCoinHud::StarsForShare(float share) {
    if (share < 0.33f) return 0;
    if (share < 0.66f) return 1;
    if (share < 1.0f) return 2;
    return 3;
}

float DialogCoinHud::GetCollectedCoinsPercent() const {
    return CollectedShare(static_cast<int>(m_Coins.size()), m_InitialCoinsCount);
}

int DialogCoinHud::GetCollectedCoinCount() const {
    return m_InitialCoinsCount - static_cast<int>(m_Coins.size());
}

int DialogCoinHud::GetStarCountByCoins() const { return StarsForShare(GetCollectedCoinsPercent()); }

void DialogCoinHud::RecalculateCoins() {
    if (Image* progress = m_Progress.Get()) progress->fillAmount = GetCollectedCoinsPercent();
    // Nothing hides the check mark again; the panel is laid out with it off.
    if (m_Coins.empty())
        if (Image* check = m_CheckMark.Get()) check->SetEnabled(true);
}

void DialogCoinHud::CoinCollected(Coin* c) {
    // A coin that came into play after the count is not in the list.
    auto it = std::find_if(m_Coins.begin(), m_Coins.end(),
                           [c](const Ref<Coin>& r) { return r.RawIdentity() == c; });
    if (it != m_Coins.end()) m_Coins.erase(it);
    RecalculateCoins();
    if (Animation* pulse = m_Animation.Get()) {
        if (pulse->IsPlaying()) pulse->Rewind();
        pulse->Play();
    }
    m_CoinPitch += kPitchStep;
    m_CoinCollectTime = static_cast<float>(Time::time());
}

void DialogCoinHud::OnFrame() {
    if (static_cast<float>(Time::time()) - m_CoinCollectTime > kRunWindow) {
        m_CoinPitch -= kPitchFall * Time::deltaTime();
        m_CoinPitch = std::clamp(m_CoinPitch, kMinPitch, kMaxPitch);
    }
}
