/*
 * Drives a settings drawer that unfolds to show a music and a sound switch. The switches start
 * from the state MusicManager reports, and each tap updates the flag here, the ban mark and the
 * manager together. Opening and closing tween the background's width, with the buttons shown only
 * while it is unfolded. An open drawer holds a back key entry, which closing or destroying it
 * removes.
 */
#include "game/ui/DialogSettings.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Button.h"
#include "game/audio/MusicManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/tweens/TweenRectWidth.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogSettings)
    .Field("m_Dialog", &DialogSettings::m_Dialog)
    .Field("m_SettingsButton", &DialogSettings::m_SettingsButton);

DialogSettings* DialogSettings::GetInstance() { return GetInstanceOf(m_Instance); }

// A null parent returns without a warning, so one missing node is reported once and not again for
// everything below it.
GameObject* DialogSettings::Child(GameObject* parent, const char* path) {
    if (!parent) return nullptr;
    Transform* t = parent->transform.Find(path);
    if (!t) Log::Warning(std::string("Settings drawer: no \"") + path + "\" below " + parent->name, this);
    return t ? t->gameObject() : nullptr;
}

void DialogSettings::OnCreate() {
    m_Instance = this;
    if (!m_Dialog.Get()) Log::Error("DialogSettings has no drawer (m_Dialog)", this);
    m_Background = Child(m_Dialog.Get(), "s_Background");
    m_Buttons = Child(m_Background.Get(), "Buttons");
    m_MusicBan = Child(m_Buttons.Get(), "Music/Ban");
    m_SoundBan = Child(m_Buttons.Get(), "Sounds/Ban");
    BindButtons();
    // The ban marks must have been looked up by now, or the switches would not show the state read
    // here.
    EnableMusic(MusicManager::IsMusicEnabled());
    EnableSounds(MusicManager::IsAudioEnabled());
}

void DialogSettings::BindButtons() {
    Ref<DialogSettings> self(this);
    // This helper runs only inside BindButtons and can hold self by reference. The listener lives
    // on with the button, so it takes its own copy.
    auto bind = [&self](Button* button, void (DialogSettings::*action)()) {
        if (!button) return;
        button->onClick.AddListener([self, action] {
            if (DialogSettings* d = self.Get()) (d->*action)();
        });
    };
    bind(m_SettingsButton.Get(), &DialogSettings::ToggleSettings);
    if (GameObject* buttons = m_Buttons.Get()) {
        // The switches shrink under a finger like every button of the kit.
        if (Transform* music = buttons->transform.Find("Music")) {
            bind(music->gameObject()->GetComponent<Button>(), &DialogSettings::ToggleMusic);
            UIHelpers::SetUpButtonScales(music->gameObject(), 0.85f, 1.0f);
        }
        if (Transform* sounds = buttons->transform.Find("Sounds")) {
            bind(sounds->gameObject()->GetComponent<Button>(), &DialogSettings::ToggleSound);
            UIHelpers::SetUpButtonScales(sounds->gameObject(), 0.85f, 1.0f);
        }
    }
}

void DialogSettings::OnDestroy() {
    // A drawer left open when its scene goes must not leave a dead entry
    // that would block the back key. The cached manager only: at the end
    // of a run it may be gone already.
    if (BackButtonManager* back = BackButtonManager::m_Instance.Get()) back->Unregister(this);
}

// The ban mark is the reverse of the setting: passing false shows it. The flag is kept here
// because ToggleMusic flips it instead of asking the manager.
void DialogSettings::EnableMusic(bool value) {
    m_MusicEnabled = value;
    if (GameObject* ban = m_MusicBan.Get()) ban->SetActive(!value);
    if (MusicManager* music = MusicManager::GetInstance()) music->EnableMusic(value);
}

void DialogSettings::EnableSounds(bool value) {
    m_SoundEnabled = value;
    if (GameObject* ban = m_SoundBan.Get()) ban->SetActive(!value);
    if (MusicManager* music = MusicManager::GetInstance()) music->EnableAudio(value);
}

void DialogSettings::ToggleMusic() {
    UIHelpers::PlayClickSound();
    EnableMusic(!m_MusicEnabled);
}

void DialogSettings::ToggleSound() {
    UIHelpers::PlayClickSound();
    EnableSounds(!m_SoundEnabled);
}

void DialogSettings::ToggleSettings() {
    if (m_IsOpened)
        CloseSettings();
    else
        OpenSettings();
}

void DialogSettings::OpenSettings() {
    UIHelpers::PlayClickSound();
    if (BackButtonManager* back = BackButtonManager::GetInstance()) {
        Ref<DialogSettings> self(this);
        // The back key closes the drawer while it is open; CloseSettings removes this entry again.
        back->RegisterButton(this, [self] {
            if (DialogSettings* d = self.Get()) d->CloseSettings();
        });
    }
    if (GameObject* drawer = m_Dialog.Get()) drawer->SetActive(true);
    // The tween's callback outlives this call, so it holds a Ref to the buttons. They appear once
    // the background is fully unfolded, not while it is still too narrow for them.
    Ref<GameObject> buttons = m_Buttons;
    TweenRectWidth::Begin(
        m_Background.Get(), kUnfoldDuration, kOpenSize,
        [buttons] {
            if (GameObject* b = buttons.Get()) b->SetActive(true);
        },
        Tweener::Method::EaseInOut);
    // Set as the unfolding starts, not when it ends, so a second tap during the motion already
    // closes the drawer.
    m_IsOpened = true;
}

void DialogSettings::CloseSettings() {
    UIHelpers::PlayClickSound();
    if (BackButtonManager* back = BackButtonManager::GetInstance()) back->Unregister(this);
    // The reverse of opening: the buttons vanish first, the background folds, and the drawer
    // itself is switched off when the tween ends. Switching it off now would hide the folding.
    if (GameObject* buttons = m_Buttons.Get()) buttons->SetActive(false);
    Ref<GameObject> drawer = m_Dialog;
    TweenRectWidth::Begin(
        m_Background.Get(), kUnfoldDuration, kClosedSize,
        [drawer] {
            if (GameObject* d = drawer.Get()) d->SetActive(false);
        },
        Tweener::Method::EaseInOut);
    m_IsOpened = false;
}
