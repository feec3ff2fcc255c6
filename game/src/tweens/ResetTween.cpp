#include "game/tweens/ResetTween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tweener.h"

HH_COMPONENT(ResetTween);

void ResetTween::OnDisable() {
    // Nothing to replay on an object that is going away.
    if (gameObject()->IsDestroying()) return;
    for (Tweener* t : gameObject()->GetComponents<Tweener>()) {
        t->ResetToBeginning();
        t->SetEnabled(true);
    }
}
