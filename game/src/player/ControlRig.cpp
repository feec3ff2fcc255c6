#include "game/player/ControlRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Image.h"

HH_COMPONENT(ControlRig);

ControlRig* ControlRig::GetInstance() { return GetInstanceOf(m_Instance); }

void ControlRig::EnableButtons(bool value) {
    for (Transform* child : transform().children()) {
        auto* image = child->gameObject()->GetComponent<Image>();
        if (!image) continue;
        image->raycastTarget = value;
        image->SetEnabled(value);
    }
}
