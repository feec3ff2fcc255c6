#pragma once
// Button helpers and the conventions every dialog follows.
//
// Buttons shrink while pressed: a pointer-down entry starts a scale tween
// towards the pressed size, a pointer-up entry one towards the released
// size (0.15 s, EaseInOut, from wherever the scale is, so a quick release
// turns a press round half-way).
//
// A slide dialog is a component whose panel (a rect-transform object) sits
// inactive at its closed position. Opening it plays the click sound,
// registers the dialog's close operation with the back key, activates the
// panel and slides it open (0.7 s, EaseOut). Closing plays the click,
// unregisters, and slides it closed (0.7 s, EaseIn), deactivating the panel
// only when it has left the screen; opened again meanwhile, it turns back
// from where it is and stays active. Dialogs over the main menu also hide
// and show the menu's buttons themselves. The slides run on real time, so
// they move while the game is paused.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventTrigger.h"

class Component;
class GameObject;
class TweenAnchorPosition;
class TweenScale;

// The pointer-event trigger the helpers add their entries to.
using PointerTrigger = EventTrigger;
using PointerTriggerType = EventTriggerType;

class UIHelpers {
public:
    // Anchored panel positions, canvas units.
    static constexpr Vec3 kDialogOpenPosition{0.0f, 0.0f, 0.0f};
    static constexpr Vec3 kDialogClosedPosition{0.0f, 1080.0f, 0.0f};  // above the visible canvas
    static constexpr Vec3 kStoreOpenPosition{-65.0f, -26.0f, 0.0f};
    static constexpr Vec3 kStoreClosedPosition{-1028.0f, -26.0f, 0.0f};
    static constexpr float kSlideDuration = 0.7f;
    static constexpr float kPressDuration = 0.15f;

    // Appends to `et` an entry for `triggerType` that runs `action` (the
    // event's data is ignored); existing entries stay.
    static void AddEventTrigger(PointerTrigger* et, Callback action, PointerTriggerType triggerType);
    // On g's pointer-event trigger (g must carry one; it is not added): a
    // pointer-down entry that scales g towards sizeClicked and a pointer-up
    // entry towards sizeNormal. Set up twice, a button gets two pairs.
    static void SetUpButtonScales(GameObject* g, float sizeClicked, float sizeNormal);
    // The same entries on g, scaling otherObjectTween instead.
    static void SetUpButtonScales(GameObject* g, GameObject* otherObjectTween, float sizeClicked,
                                  float sizeNormal);
    // One press tween: from the current scale to (s, s, s).
    static TweenScale* ScaleButton(GameObject* target, float s);

    // The click every dialog button makes (flat, through the scene's sound player).
    static void PlayClickSound();
    static void OpenDialog(Component* dialog, GameObject* panel, Callback closeAction,
                           const Vec3& openPosition = kDialogOpenPosition);
    static void CloseDialog(Component* dialog, GameObject* panel,
                            const Vec3& closedPosition = kDialogClosedPosition);
    // The slides alone: in with no callback; out, deactivating the panel at the end.
    static TweenAnchorPosition* SlideIn(GameObject* panel, const Vec3& openPosition = kDialogOpenPosition);
    static TweenAnchorPosition* SlideOut(GameObject* panel,
                                         const Vec3& closedPosition = kDialogClosedPosition);
};
