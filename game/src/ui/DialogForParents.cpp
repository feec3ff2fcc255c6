/*
 * Opens and closes the menu's panel for parents. DialogHud slides its own controls away after it
 * calls OpenForParents, so opening here deals with the panel alone, while CloseDialog also brings
 * the menu back.
 */
#include "game/ui/DialogForParents.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Button.h"
#include "game/flow/BackButtonManager.h"
#include "game/ui/DialogHud.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogForParents).Field("m_Dialog", &DialogForParents::m_Dialog);

DialogForParents* DialogForParents::GetInstance() { return GetInstanceOf(m_Instance); }

void DialogForParents::OnStart() {
    m_Instance = this;
    GameObject* panel = m_Dialog.Get();
    if (!panel) {
        Log::Error("DialogForParents has no panel (m_Dialog)", this);
        return;
    }
    Transform* close = panel->transform.Find("Close");
    if (!close) {
        Log::Warning("Parents' panel has no Close button", this);
        return;
    }
    m_CloseButton = close->gameObject();
    UIHelpers::SetUpButtonScales(m_CloseButton, 0.85f, 1.0f);
    if (Button* b = m_CloseButton->GetComponent<Button>()) {
        // A Ref and not `this`, so a click after the component is gone finds null and does
        // nothing.
        Ref<DialogForParents> self = this;
        b->onClick.AddListener([self] {
            if (DialogForParents* d = self.Get()) d->CloseDialog();
        });
    }
}

void DialogForParents::OpenForParents() {
    Ref<DialogForParents> self = this;
    UIHelpers::OpenDialog(this, m_Dialog, [self] {
        if (DialogForParents* d = self.Get()) d->CloseDialog();
    });
}

void DialogForParents::CloseDialog() {
    UIHelpers::SlideOut(m_Dialog);
    // The second true brings the coin bar back too, as DialogHud sent it away with ShowUI(false,
    // true) when the panel opened.
    if (DialogHud* hud = DialogHud::GetInstance()) hud->ShowUI(true, true);
    UIHelpers::PlayClickSound();
    // The panel is closed by now, so the back button must no longer be tied to it.
    if (BackButtonManager* back = BackButtonManager::GetInstance()) back->Unregister(this);
}
