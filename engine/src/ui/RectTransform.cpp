#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

HH_COMPONENT(RectTransform)
    .Field("anchorMin", &RectTransform::anchorMin)
    .Field("anchorMax", &RectTransform::anchorMax)
    .Field("anchoredPosition", &RectTransform::anchoredPosition)
    .Field("sizeDelta", &RectTransform::sizeDelta)
    .Field("pivot", &RectTransform::pivot);

UiRect RectTransform::CanvasRect() {
    return UiRect{Vec2(0.0f), Vec2(kReferenceHeight * Screen::Aspect(), kReferenceHeight)};
}

UiRect RectTransform::ParentRect() const {
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        GameObject* go = p->gameObject();
        if (go->GetComponent<Canvas>()) return CanvasRect();
        if (auto* rt = go->GetComponent<RectTransform>()) return rt->GetRect();
    }
    return CanvasRect();
}

UiRect RectTransform::GetRect() const {
    // A canvas always covers the whole screen.
    if (gameObject()->GetComponent<Canvas>()) return CanvasRect();
    UiRect parent = ParentRect();
    Vec2 span = parent.Size();
    Vec2 aMin = parent.min + span * anchorMin;
    Vec2 aMax = parent.min + span * anchorMax;
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    UiRect r;
    r.min = pivotAt - size * pivot;
    r.max = r.min + size;
    return r;
}

void RectTransform::SetSize(Vec2 size) {
    UiRect parent = ParentRect();
    sizeDelta = size - parent.Size() * (anchorMax - anchorMin);
}
