/*
 * Shared behaviour for buttons and dialogs: press scaling, the click sound and sliding panels.
 * OpenDialog and CloseDialog are a pair that registers and unregisters the dialog for the back
 * button and slides its panel in or out. The tween callbacks and pointer entries hold weak
 * references, as their objects may be destroyed before they run.
 */
#include "game/ui/UIHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenScale.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/tweens/TweenAnchorPosition.h"

// Drops the event data, so simple actions need no parameter; an empty action is stored but does
// nothing.
void UIHelpers::AddEventTrigger(PointerTrigger* et, Callback action, PointerTriggerType triggerType) {
    if (!et) return;
    et->Add(triggerType, [action = std::move(action)](const PointerEventData&) {
        if (action) action();
    });
}

TweenScale* UIHelpers::ScaleButton(GameObject* target, float s) {
    TweenScale* t = TweenScale::Begin(target, kPressDuration, Vec3(s, s, s));
    // Begin may give no tween, and then null goes on to the caller.
    if (!t) return nullptr;
    t->method = Tweener::Method::EaseInOut;
    t->delay = 0.0f;
    return t;
}

// The usual case, where the object that is pressed is also the one that scales.
void UIHelpers::SetUpButtonScales(GameObject* g, float sizeClicked, float sizeNormal) {
    SetUpButtonScales(g, g, sizeClicked, sizeNormal);
}

void UIHelpers::SetUpButtonScales(GameObject* g, GameObject* otherObjectTween, float sizeClicked,
                                  float sizeNormal) {
    if (!g) return;
    auto* et = g->GetComponent<PointerTrigger>();
    if (!et) {
        Log::Warning("Button " + g->name + " has no pointer-event trigger for its press scales", g);
        return;
    }
    // Weak: the entries outlive neither object, but the tweened one may go first.
    Ref<GameObject> target = otherObjectTween;
    // With 0.85 and 1.0, pressing shrinks the target to 85 percent and releasing brings it back to
    // full size.
    AddEventTrigger(
        et, [target, sizeClicked] { ScaleButton(target.Get(), sizeClicked); },
        PointerTriggerType::PointerDown);
    AddEventTrigger(
        et, [target, sizeNormal] { ScaleButton(target.Get(), sizeNormal); }, PointerTriggerType::PointerUp);
}

void UIHelpers::PlayClickSound() {
    if (SoundManager* sounds = SoundManager::GetInstance())
        sounds->CreateAudioShot(GameSounds::GUIButtonClick, false);
}

// Does not activate the panel; OpenDialog does that before calling it.
TweenAnchorPosition* UIHelpers::SlideIn(GameObject* panel, const Vec3& openPosition) {
    return TweenAnchorPosition::Begin(panel, kSlideDuration, openPosition, nullptr, Tweener::Method::EaseOut);
}

// The panel stays active while it moves and is switched off on arrival, so the slide can be seen.
TweenAnchorPosition* UIHelpers::SlideOut(GameObject* panel, const Vec3& closedPosition) {
    Ref<GameObject> ref = panel;
    return TweenAnchorPosition::Begin(
        panel, kSlideDuration, closedPosition,
        [ref] {
            if (GameObject* p = ref.Get()) p->SetActive(false);
        },
        Tweener::Method::EaseIn);
}

// The dialog is the key for the back button, so CloseDialog must get the same component. Sound and
// registration happen even without a panel.
void UIHelpers::OpenDialog(Component* dialog, GameObject* panel, Callback closeAction,
                           const Vec3& openPosition) {
    PlayClickSound();
    if (BackButtonManager* back = BackButtonManager::GetInstance())
        back->RegisterButton(dialog, std::move(closeAction));
    if (!panel) return;
    // Activated first, so the panel is visible during the whole slide.
    panel->SetActive(true);
    SlideIn(panel, openPosition);
}

void UIHelpers::CloseDialog(Component* dialog, GameObject* panel, const Vec3& closedPosition) {
    PlayClickSound();
    // Unregistered before the slide starts, so the back button no longer reaches a dialog that is
    // on its way out.
    if (BackButtonManager* back = BackButtonManager::GetInstance()) back->Unregister(dialog);
    if (!panel) return;
    SlideOut(panel, closedPosition);
}
