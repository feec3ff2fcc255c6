#pragma once
// The pause dialog of a level. The level's pause button (or the back key)
// opens it: game time stops (time scale 0) and the panel slides down into
// view on real time. Resume (or the back key again) closes it and lets time
// run; restart and menu fade the screen out and, once it is black, set the
// time scale back to 1 before the scene changes, so no scene ever starts
// frozen. The back key's entry swaps between opening and closing.
//
// The panel (m_Dialog) sits inactive at its closed position, above the
// canvas; the buttons are bound here, by reference from the scene. Closing
// also folds the panel's settings drawer (m_Settings) if it was left open,
// so the back key never goes to a drawer that cannot be seen.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class DialogSettings;
class GameObject;

class DialogPause : public Component {
public:
    static inline Ref<DialogPause> m_Instance;
    Ref<GameObject> m_Dialog;
    // The level's pause button, and the panel's resume, restart and menu buttons.
    Ref<Button> m_PauseButton;
    Ref<Button> m_ResumeButton;
    Ref<Button> m_RestartButton;
    Ref<Button> m_MenuButton;
    Ref<DialogSettings> m_Settings;  // the drawer on the panel, if any

    static DialogPause* GetInstance();

    void OpenDialog();
    void CloseDialog();
    void RestartLevel();
    void LoadMenu();
    // The panel is open or opening.
    bool IsOpen() const { return m_Open; }

    void OnCreate() override;
    void OnDisable() override;

private:
    void Register(bool openAction);
    void Unregister();
    void LeaveThroughFade(bool toMenu);
    bool m_Open = false;
};
