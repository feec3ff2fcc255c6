/*
 * Shows or hides the images under this object and switches their pointer hits with them. Hiding
 * also turns off the graphics nested deeper and remembers those that were on, so that showing
 * brings back just these.
 */
#include "game/player/ControlRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Image.h"

HH_COMPONENT(ControlRig);

ControlRig* ControlRig::GetInstance() { return GetInstanceOf(m_Instance); }

namespace {
template <class Fn>
void ForEachGraphicBelow(Transform& t, Fn&& fn) {
    for (Transform* child : t.children()) {
        for (Graphic* g : child->gameObject()->GetComponents<Graphic>()) fn(g);
        ForEachGraphicBelow(*child, fn);
    }
}
}  // namespace

void ControlRig::EnableButtons(bool value) {
    for (Transform* child : transform().children()) {
        if (auto* image = child->gameObject()->GetComponent<Image>()) {
            image->raycastTarget = value;
            image->SetEnabled(value);
        }
        if (!value) {
            ForEachGraphicBelow(*child, [&](Graphic* g) {
                // Graphics already off are skipped, so a later show does not light up something
                // that was hidden for another reason.
                if (!g->enabled()) return;
                g->SetEnabled(false);
                m_Hidden.emplace_back(g);
            });
        }
    }
    if (value) {
        for (Ref<Graphic>& g : m_Hidden)
            if (Graphic* graphic = g.Get()) graphic->SetEnabled(true);
        m_Hidden.clear();
    }
}
