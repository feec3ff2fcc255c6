/*
 * Shows the player's health as the fill of a bar and plays an animation with each update. OnCreate
 * finds both in the panel and moves the panel on narrow screens. Nothing here checks the health
 * from frame to frame, so whoever changes it has to call RecalculateHealth.
 */
#include "game/ui/DialogHealthHud.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"

HH_COMPONENT(DialogHealthHud).Field("m_Dialog", &DialogHealthHud::m_Dialog);

DialogHealthHud* DialogHealthHud::GetInstance() { return GetInstanceOf(m_Instance); }

void DialogHealthHud::OnCreate() {
    m_Instance = this;
    if (GameObject* panel = m_Dialog.Get()) {
        if (Transform* t = panel->transform.Find("Progress"))
            m_Progress = t->gameObject()->GetComponent<Image>();
        m_Animation = panel->GetComponent<Animation>();
    }
    RepositionOnNarrowScreen();
}

void DialogHealthHud::RepositionOnNarrowScreen() {
    // Without a height there is no aspect to work out, and the panel stays where it was laid out.
    if (Screen::height <= 0) return;
    // The casts keep the fraction: in whole numbers 1024 / 768 would give 1 instead of about 1.33.
    const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
    if (aspect >= kNarrowAspect) return;
    if (GameObject* panel = m_Dialog.Get())
        if (auto* rect = panel->GetComponent<RectTransform>()) rect->anchoredPosition = kNarrowPosition;
}

void DialogHealthHud::RecalculateHealth() {
    PlayerMove* player = PlayerMove::GetInstance();
    Health* health = player ? player->gameObject()->GetComponent<Health>() : nullptr;
    if (!health) return;
    // A current health of 2 with a maximum of 5 fills the bar to 0.4.
    if (Image* progress = m_Progress.Get()) {
        // A health without a maximum has no share to show (and must not
        // divide by zero): the bar empties.
        progress->fillAmount = health->m_MaxHealth > 0 ? static_cast<float>(health->m_CurrentHealth) /
                                                             static_cast<float>(health->m_MaxHealth)
                                                       : 0.0f;
    }
    if (Animation* pulse = m_Animation.Get()) pulse->Play();
}
