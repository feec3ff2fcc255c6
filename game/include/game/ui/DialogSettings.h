#pragma once
// The settings drawer: a button that unfolds a strip with the music and
// sound switches. Opening activates the drawer and widens its background
// ("s_Background") from where it is to 360 x 104 in 0.5 s; the switches
// ("Buttons") appear only when it is fully open. Closing hides them at once
// and narrows the background to 80 x 104, then deactivates the drawer; a
// close during the opening turns it round from its current width and drops
// the switches' pending appearance. The back key closes an open drawer.
//
// The switches are stored (the music manager keeps them): when created the
// drawer reads them and applies them, so their off marks ("Music/Ban",
// "Sounds/Ban" under the buttons) are right even while it is closed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Button;
class GameObject;

class DialogSettings : public Component {
public:
    static constexpr Vec2 kOpenSize{360.0f, 104.0f};
    static constexpr Vec2 kClosedSize{80.0f, 104.0f};
    static constexpr float kUnfoldDuration = 0.5f;

    static inline Ref<DialogSettings> m_Instance;
    Ref<GameObject> m_Dialog;  // the drawer, inactive while closed
    Ref<GameObject> m_Buttons;
    Ref<GameObject> m_Background;
    Ref<GameObject> m_MusicBan;
    Ref<GameObject> m_SoundBan;
    bool m_IsOpened = false;
    bool m_SoundEnabled = false;
    bool m_MusicEnabled = false;
    // The button that folds and unfolds the drawer; the two switches are
    // the buttons "Music" and "Sounds" under m_Buttons.
    Ref<Button> m_SettingsButton;

    static DialogSettings* GetInstance();

    void OpenSettings();
    void CloseSettings();
    void ToggleSettings();
    void ToggleMusic();
    void ToggleSound();
    void EnableMusic(bool value);
    void EnableSounds(bool value);

    void OnCreate() override;
    void OnDestroy() override;

private:
    GameObject* Child(GameObject* parent, const char* path);
    void BindButtons();
};
