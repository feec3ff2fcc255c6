/*
 * Stops the game behind a pause panel and offers resume, restart and menu. The back key follows
 * the state: its one entry for this dialog opens the panel while the game runs and closes it while
 * paused, so each change of state swaps the entry. Restart and menu share one exit, which goes
 * through the fader and starts time again just before the scene changes.
 */
#include "game/ui/DialogPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/ui/DialogSettings.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogPause)
    .Field("m_Dialog", &DialogPause::m_Dialog)
    .Field("m_PauseButton", &DialogPause::m_PauseButton)
    .Field("m_ResumeButton", &DialogPause::m_ResumeButton)
    .Field("m_RestartButton", &DialogPause::m_RestartButton)
    .Field("m_MenuButton", &DialogPause::m_MenuButton)
    .Field("m_Settings", &DialogPause::m_Settings);

DialogPause* DialogPause::GetInstance() { return GetInstanceOf(m_Instance); }

namespace {
// The action is a member pointer called through the Ref, so a click after the dialog is gone has
// no effect. A button that is not assigned is skipped.
void Bind(Button* button, Ref<DialogPause> self, void (DialogPause::*action)()) {
    if (!button) return;
    button->onClick.AddListener([self, action] {
        if (DialogPause* d = self.Get()) (d->*action)();
    });
}
}  // namespace

void DialogPause::OnCreate() {
    m_Instance = this;
    Register(true);
    Ref<DialogPause> self(this);
    Bind(m_PauseButton.Get(), self, &DialogPause::OpenDialog);
    Bind(m_ResumeButton.Get(), self, &DialogPause::CloseDialog);
    Bind(m_RestartButton.Get(), self, &DialogPause::RestartLevel);
    Bind(m_MenuButton.Get(), self, &DialogPause::LoadMenu);
}

void DialogPause::OnDisable() { Unregister(); }

// The flag is captured by value and fixes what this entry does: true opens the panel, false closes
// it. Call Unregister first when replacing an entry.
void DialogPause::Register(bool openAction) {
    BackButtonManager* back = BackButtonManager::GetInstance();
    if (!back) return;
    Ref<DialogPause> self(this);
    back->RegisterButton(this, [self, openAction] {
        if (DialogPause* d = self.Get()) openAction ? d->OpenDialog() : d->CloseDialog();
    });
}

void DialogPause::Unregister() {
    // The cached manager only: when the level unloads at the end of a run
    // it may be gone already, and then there is no table to clean.
    if (BackButtonManager* back = BackButtonManager::m_Instance.Get()) back->Unregister(this);
}

void DialogPause::OpenDialog() {
    // The old entry must go before the new one is added: both are filed under this dialog, so
    // removing afterwards could take the new one.
    Unregister();
    Register(false);
    UIHelpers::PlayClickSound();
    Time::SetTimeScale(0.0f);
    m_Open = true;
    if (GameObject* panel = m_Dialog.Get()) {
        panel->SetActive(true);
        UIHelpers::SlideIn(panel);
    }
}

void DialogPause::CloseDialog() {
    Unregister();
    Register(true);
    UIHelpers::PlayClickSound();
    Time::SetTimeScale(1.0f);
    m_Open = false;
    // The settings drawer is closed along with the panel, so that it does not keep its own back
    // key entry and open state after play resumes.
    if (DialogSettings* settings = m_Settings.Get(); settings && settings->m_IsOpened)
        settings->CloseSettings();
    if (GameObject* panel = m_Dialog.Get()) UIHelpers::SlideOut(panel);
}

void DialogPause::RestartLevel() { LeaveThroughFade(false); }
void DialogPause::LoadMenu() { LeaveThroughFade(true); }

// The back key entry is dropped first, so it cannot open or close the panel during the fade.
void DialogPause::LeaveThroughFade(bool toMenu) {
    Unregister();
    UIHelpers::PlayClickSound();
    auto leave = [toMenu] {
        // Time is still stopped from OpenDialog when the exit starts from the panel. It is
        // restored here, before the load, so the next scene does not begin frozen.
        Time::SetTimeScale(1.0f);
        LevelManager* levels = LevelManager::GetInstance();
        if (toMenu) {
            if (levels)
                levels->LoadMenu();
            else
                SceneManager::LoadScene("Menu");
        } else if (levels) {
            levels->RestartLevel();
        } else {  // a test ground opened without the level manager
            SceneManager::LoadScene(SceneManager::GetActiveSceneName());
        }
    };
    if (Fader* fader = Fader::GetInstance())
        fader->FadeIn(leave);
    else
        leave();
}
