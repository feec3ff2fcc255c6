/*
 * Works out a rectangle on the canvas from anchors, pivot, offset and size. GetRect finds the
 * nearest RectTransform above, asks it for its own rect, and so climbs until a Canvas or the root
 * ends the chain. Two caches keep this cheap: the parent is looked up again only after a hierarchy
 * change, and the rect is computed again only when its inputs differ.
 */
#include "engine/ui/RectTransform.h"

#include <cstring>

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

void RectTransform::ResolveParent() const {
    std::uint64_t now = Transform::LatestHierarchyChange();
    // The stamp covers every hierarchy, so a change anywhere makes each RectTransform look up its
    // parent once more.
    if (m_ParentResolvedAt == now) return;
    // A canvas always covers the whole screen, and so is the parent rect of
    // everything under it.
    m_OnCanvasObject = gameObject()->GetComponent<Canvas>() != nullptr;
    m_LayoutParent = nullptr;
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        GameObject* go = p->gameObject();
        if (go->GetComponent<Canvas>()) break;
        // Ancestors without a RectTransform are passed over, so plain grouping objects don't
        // affect layout.
        if (auto* rt = go->GetComponent<RectTransform>()) {
            m_LayoutParent = rt;
            break;
        }
    }
    m_ParentResolvedAt = now;
}

UiRect RectTransform::ParentRect() const {
    ResolveParent();
    return m_LayoutParent ? m_LayoutParent->GetRect() : CanvasRect();
}

UiRect RectTransform::GetRect() const {
    ResolveParent();
    if (m_OnCanvasObject) return CanvasRect();
    return LayoutIn(m_LayoutParent ? m_LayoutParent->GetRect() : CanvasRect());
}

UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    static_assert(sizeof(LayoutInputs) == 14 * sizeof(float), "compared bit for bit: no padding");
    LayoutInputs in{anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, parent};
    // The parent rect is among the inputs, so a moved parent or a new screen aspect is noticed
    // without any dirty flag.
    if (m_LaidOut && std::memcmp(&in, &m_LaidOutFrom, sizeof in) == 0) return m_Rect;
    Vec2 span = parent.Size();
    Vec2 aMin = parent.min + span * in.anchorMin;
    Vec2 aMax = parent.min + span * in.anchorMax;
    Vec2 size = (aMax - aMin) + in.sizeDelta;
    // A parent 200 wide, anchors 0 and 1, sizeDelta -20, a centred pivot and no offset give size
    // 180 and pivot at 100, so the rect runs from 10 to 190.
    Vec2 pivotAt = aMin + (aMax - aMin) * in.pivot + in.anchoredPosition;
    UiRect r;
    r.min = pivotAt - size * in.pivot;
    r.max = r.min + size;
    m_LaidOutFrom = in;
    m_Rect = r;
    m_LaidOut = true;
    return r;
}

void RectTransform::SetSize(Vec2 size) {
    UiRect parent = ParentRect();
    // Solves LayoutIn's size formula for sizeDelta: 150 wanted in a parent 200 wide with anchors 0
    // and 1 gives -50. The anchored position stays, so the rect grows or shrinks around its pivot.
    sizeDelta = size - parent.Size() * (anchorMax - anchorMin);
}
