/*
 * Runs a settings drawer that unfolds by width and holds the music and sound switches. OnCreate
 * finds the child objects by path, connects the taps and takes over the current audio settings;
 * after that each toggle updates its flag, its ban mark and the MusicManager together. Opening and
 * closing also register and unregister the drawer with the BackButtonManager. Callbacks hold weak
 * references, so they do nothing once their object is gone.
 */
#include "game/ui/MenuSettings.h"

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

HH_COMPONENT(MenuSettings).Field("m_Dialog", &MenuSettings::m_Dialog);

namespace {
// A null parent returns silently, so one missing object logs one warning and not another for
// everything looked up below it.
GameObject* Below(GameObject* parent, const char* path, const Component* owner) {
    if (!parent) return nullptr;
    Transform* t = parent->transform.Find(path);
    if (!t) Log::Warning(std::string("Settings drawer has no ") + path + " below " + parent->name, owner);
    return t ? t->gameObject() : nullptr;
}

// Takes a member function so that both switches share one hookup. An object without a Button is
// passed over, press scales included.
void OnClick(GameObject* g, MenuSettings* owner, void (MenuSettings::*action)()) {
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    if (!b) return;
    Ref<MenuSettings> ref = owner;
    b->onClick.AddListener([ref, action] {
        if (MenuSettings* s = ref.Get()) (s->*action)();
    });
    UIHelpers::SetUpButtonScales(g, 0.85f, 1.0f);
}
}  // namespace

MenuSettings* MenuSettings::GetInstance() { return GetInstanceOf(m_Instance); }

void MenuSettings::OnCreate() {
    m_Instance = this;
    if (!m_Dialog.Get()) Log::Error("MenuSettings has no drawer (m_Dialog)", this);
    // Order matters from here on: each lookup starts from the object found before it, and the
    // switches need their ban marks before EnableMusic and EnableSounds run.
    m_Background = Below(m_Dialog, "s_Background", this);
    m_Buttons = Below(m_Background, "Buttons", this);
    m_MusicBan = Below(m_Buttons, "Music/Ban", this);
    m_SoundBan = Below(m_Buttons, "Sounds/Ban", this);
    OnClick(Below(m_Buttons, "Music", this), this, &MenuSettings::ToggleMusic);
    OnClick(Below(m_Buttons, "Sounds", this), this, &MenuSettings::ToggleSound);
    // Sets the flag and the ban mark from the current setting, so the first tap flips the real
    // state.
    EnableMusic(MusicManager::IsMusicEnabled());
    EnableSounds(MusicManager::IsAudioEnabled());
}

void MenuSettings::EnableMusic(bool value) {
    m_MusicEnabled = value;
    // The ban mark shows while the music is off, hence the inverted value.
    if (GameObject* ban = m_MusicBan.Get()) ban->SetActive(!value);
    if (MusicManager* music = MusicManager::GetInstance()) music->EnableMusic(value);
}

void MenuSettings::EnableSounds(bool value) {
    m_SoundEnabled = value;
    if (GameObject* ban = m_SoundBan.Get()) ban->SetActive(!value);
    if (MusicManager* music = MusicManager::GetInstance()) music->EnableAudio(value);
}

void MenuSettings::ToggleMusic() {
    UIHelpers::PlayClickSound();
    EnableMusic(!m_MusicEnabled);
}

void MenuSettings::ToggleSound() {
    UIHelpers::PlayClickSound();
    EnableSounds(!m_SoundEnabled);
}

void MenuSettings::ToggleSettings() {
    // The flag flips as soon as an animation starts, so a tap while the drawer is still unfolding
    // closes it.
    if (m_IsOpened)
        CloseSettings();
    else
        OpenSettings();
}

void MenuSettings::OpenSettings() {
    UIHelpers::PlayClickSound();
    Ref<MenuSettings> self = this;
    // Lets the back button close the drawer; CloseSettings removes this entry again under the same
    // owner.
    if (BackButtonManager* back = BackButtonManager::GetInstance())
        back->RegisterButton(this, [self] {
            if (MenuSettings* s = self.Get()) s->CloseSettings();
        });
    // The drawer must be active before its background starts to widen; the buttons appear only
    // when the unfolding ends, so they are not drawn in a background still too narrow.
    if (GameObject* drawer = m_Dialog.Get()) drawer->SetActive(true);
    Ref<GameObject> buttons = m_Buttons;
    TweenRectWidth::Begin(
        m_Background, kUnfoldDuration, kOpenSize,
        [buttons] {
            if (GameObject* b = buttons.Get()) b->SetActive(true);
        },
        Tweener::Method::EaseInOut);
    m_IsOpened = true;
}

void MenuSettings::CloseSettings() {
    UIHelpers::PlayClickSound();
    if (BackButtonManager* back = BackButtonManager::GetInstance()) back->Unregister(this);
    // The reverse of opening: the buttons go at once, and the drawer stays active until the
    // background has folded, or the animation would not be seen.
    if (GameObject* b = m_Buttons.Get()) b->SetActive(false);
    Ref<GameObject> drawer = m_Dialog;
    TweenRectWidth::Begin(
        m_Background, kUnfoldDuration, kClosedSize,
        [drawer] {
            if (GameObject* d = drawer.Get()) d->SetActive(false);
        },
        Tweener::Method::EaseInOut);
    m_IsOpened = false;
}
