#pragma once
// The menu's settings drawer: the cog button unfolds a strip with the music
// and sound switches. Opening activates the drawer and widens its background
// ("s_Background") to 360 x 104 in 0.5 s; the switches ("Buttons") appear
// once it is fully open. Closing hides them at once and narrows the
// background to 80 x 104, then deactivates the drawer; a close while it
// opens turns it round from its width of the moment, and the switches'
// pending appearance is dropped. The back key closes an open drawer.
//
// The switches are the stored ones the music manager keeps ("MusicEnabled",
// "AudioEnabled"): the drawer reads and applies them when created, so their
// off marks ("Music/Ban", "Sounds/Ban" under "Buttons") are right even while
// it is closed, and a toggle stores the new state at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;

class MenuSettings : public Component {
public:
    static constexpr Vec2 kOpenSize{360.0f, 104.0f};
    static constexpr Vec2 kClosedSize{80.0f, 104.0f};
    static constexpr float kUnfoldDuration = 0.5f;

    static inline Ref<MenuSettings> m_Instance;
    Ref<GameObject> m_Dialog;  // the drawer, inactive while closed
    Ref<GameObject> m_Background;
    Ref<GameObject> m_Buttons;
    Ref<GameObject> m_MusicBan;
    Ref<GameObject> m_SoundBan;
    bool m_IsOpened = false;
    bool m_SoundEnabled = false;
    bool m_MusicEnabled = false;

    static MenuSettings* GetInstance();

    void OpenSettings();
    void CloseSettings();
    void ToggleSettings();
    void ToggleMusic();
    void ToggleSound();
    void EnableMusic(bool value);
    void EnableSounds(bool value);

    void OnCreate() override;
};
