/*
 * Keeps a flat list of a canvas's elements, parents before children, and uses it for layout,
 * drawing and pointer hits. Build walks the hierarchy and records graphics, handlers, buttons and
 * layout children; Refresh repeats that only when the hierarchy version changes, then recomputes
 * each element's rect, scale, alpha and clip. Draw and Hit read those results, so Refresh has to
 * run before them. HandlerFor goes from a hit element up through its parents to find who takes an
 * event.
 */
#include "engine/ui/CanvasElements.h"

#include <cmath>
#include <span>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"

void CanvasElements::Refresh(const Canvas& canvas, const UiRect& canvasRect) {
    if (canvas.transform().HierarchyVersion() != m_BuiltAt) Build(canvas);
    // Parents come first, so each parent's rect, scale, groups and clip are
    // ready for its children, and a layout group has placed them.
    for (Element& e : m_Elements) {
        Place(e, canvasRect);
        Inherit(e);
        if (e.layout) {
            std::span<RectTransform* const> children(m_LayoutChildren.data() + e.firstLayoutChild,
                                                     e.layoutChildEnd - e.firstLayoutChild);
            e.layout->Arrange(e.layoutRect, children);
        }
    }
    // Buttons learn here whether the groups on or above them allow input, before their look is
    // chosen.
    for (const Selectable& s : m_Buttons) {
        s.button->m_GroupsAllow = At(s.element).interactable;
        s.button->ApplyLook();
    }
}

void CanvasElements::Place(Element& e, const UiRect& canvasRect) {
    const Element* lp = e.layoutParent < 0 ? nullptr : &m_Elements[static_cast<std::size_t>(e.layoutParent)];
    if (e.carriesCanvas || !e.rect) {
        // A plain object's graphics cover the canvas; its children lay out
        // in (and scale with) its layout parent, as if it were not there.
        e.layoutRect = canvasRect;
        e.offset = Vec2(0.0f);
        e.scale = Vec2(1.0f);
    } else {
        const UiRect& parent = lp ? lp->layoutRect : canvasRect;
        UiRect r = e.rect->LayoutIn(parent);
        if (e.layout && (e.layout->fitWidth || e.layout->fitHeight)) {
            std::span<RectTransform* const> children(m_LayoutChildren.data() + e.firstLayoutChild,
                                                     e.layoutChildEnd - e.firstLayoutChild);
            Vec2 want = e.layout->PreferredSize(children, r.Size());
            // sizeDelta is what the rect adds to its anchor span: in a parent 400 wide with
            // anchors 0 and 0.5, a wanted width of 260 gives 260 - 200 = 60. The rect is then laid
            // out again with the new size.
            Vec2 span = parent.Size() * (e.rect->anchorMax - e.rect->anchorMin);
            if (e.layout->fitWidth) e.rect->sizeDelta.x = want.x - span.x;
            if (e.layout->fitHeight) e.rect->sizeDelta.y = want.y - span.y;
            r = e.rect->LayoutIn(parent);
        }
        // The object's scale works about its pivot, on top of its parents'.
        Vec2 own(e.object->transform.localScale());
        Vec2 pivotAt = r.min + r.Size() * e.rect->pivot;
        Vec2 parentOffset = lp ? lp->offset : Vec2(0.0f), parentScale = lp ? lp->scale : Vec2(1.0f);
        e.layoutRect = r;
        e.scale = parentScale * own;
        // A layout point p lands at offset + scale * p, and this offset keeps the pivot in place.
        // Under a parent with scale 1 and offset 0, pivot 100 and scale 0.5 give offset 50, so 100
        // stays at 100 and 60 moves to 80.
        e.offset = parentOffset + parentScale * pivotAt * (Vec2(1.0f) - own);
    }
    // A mirroring scale swaps the sides; a rect of negative size stays one
    // (nothing drawn, nothing hit).
    e.area = UiRect{e.offset + e.scale * e.layoutRect.min, e.offset + e.scale * e.layoutRect.max};
    // Scale -1 about pivot 100 turns 80..140 into 120..60, which is swapped to 60..120. Testing
    // the scale and not the order of the sides keeps a negative-size rect negative.
    for (int axis = 0; axis < 2; ++axis)
        if (e.scale[axis] < 0.0f) std::swap(e.area.min[axis], e.area.max[axis]);
}

void CanvasElements::Inherit(Element& e) const {
    // Inheritance follows the real parent, not the layout parent, so a group on an object without
    // a rect still reaches its children.
    const Element* p = e.parent < 0 ? nullptr : &m_Elements[static_cast<std::size_t>(e.parent)];
    e.alpha = p ? p->alpha : 1.0f;
    e.interactable = p ? p->interactable : true;
    e.blocksRaycasts = p ? p->blocksRaycasts : true;
    e.clipped = p && p->clipped;
    if (e.clipped) e.clip = p->clip;
    if (const CanvasGroup* g = e.group) {
        if (g->ignoreParentGroups) {
            e.alpha = math::Clamp01(g->alpha);
            e.interactable = g->interactable;
            e.blocksRaycasts = g->blocksRaycasts;
        } else {
            e.alpha *= math::Clamp01(g->alpha);
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
        }
    }
    if (const RectMask* m = e.mask) {
        // Padding is in the object's own units, so it is scaled too; x and y trim the min sides, z
        // and w the max sides.
        Vec2 k = glm::abs(e.scale);
        UiRect r{e.area.min + Vec2(m->padding.x, m->padding.y) * k,
                 e.area.max - Vec2(m->padding.z, m->padding.w) * k};
        if (e.clipped) r = UiRect{glm::max(r.min, e.clip.min), glm::min(r.max, e.clip.max)};
        // An intersection with nothing in it becomes a zero-size rect instead of an inverted one:
        // 0..100 with 120..200 gives 120..100, then 120..120.
        r.max = glm::max(r.min, r.max);
        e.clip = r;
        e.clipped = true;
    }
}

void CanvasElements::Build(const Canvas& canvas) {
    // The lists hold raw component pointers and indices into m_Elements, so they are emptied and
    // rebuilt together.
    m_Elements.clear();
    m_Graphics.clear();
    m_Handlers.clear();
    m_LayoutChildren.clear();
    m_Buttons.clear();
    Visit(canvas.gameObject(), -1, -1, true);
    m_BuiltAt = canvas.transform().HierarchyVersion();
}

void CanvasElements::Visit(GameObject* go, int parent, int layoutParent, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    // The first of each kind counts, as GetComponent would find it; what is
    // being destroyed is already gone.
    const Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    for (const auto& owned : go->components()) {
        Component* c = owned.get();
        if (c->IsDestroying()) continue;
        if (!canvas) canvas = dynamic_cast<const Canvas*>(c);
        if (!rect) rect = dynamic_cast<RectTransform*>(c);
    }
    // A nested enabled canvas is drawn as a canvas of its own.
    if (!isRoot && canvas && canvas->enabled()) return;

    int index = static_cast<int>(m_Elements.size());
    Element e;
    e.object = go;
    e.rect = rect;
    e.parent = parent;
    e.layoutParent = layoutParent;
    // A canvas found here is the root's or a disabled nested one; either way the element covers
    // the whole canvas and the search for a handler stops at it.
    e.carriesCanvas = canvas != nullptr;
    e.firstHandler = static_cast<std::uint32_t>(m_Handlers.size());
    for (const auto& owned : go->components()) {
        Component* c = owned.get();
        if (c->IsDestroying()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c)) m_Graphics.push_back({g, index});
        if (auto* h = dynamic_cast<PointerHandler*>(c)) m_Handlers.push_back({c, h, index});
        if (auto* b = dynamic_cast<Button*>(c)) m_Buttons.push_back({b, index});
        // Groups, masks and layouts count while enabled; enabling one changes
        // the subtree's shape, so the lists are made again then.
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c); g && !e.group) e.group = g;
        if (auto* m = dynamic_cast<const RectMask*>(c); m && !e.mask) e.mask = m;
        if (auto* l = dynamic_cast<LayoutGroup*>(c); l && !e.layout && rect && !e.carriesCanvas) e.layout = l;
    }
    e.handlerEnd = static_cast<std::uint32_t>(m_Handlers.size());
    // Added before the children are visited, which puts parents first; the recursion may
    // reallocate m_Elements, so this element is reached by index afterwards.
    m_Elements.push_back(e);

    // Children of a canvas lay out in the canvas rect (-1), children of a rect in that rect, and
    // those of a plain object in whatever it lays out in itself.
    int childLayout = e.carriesCanvas ? -1 : rect ? index : layoutParent;
    for (Transform* child : go->transform.children()) Visit(child->gameObject(), index, childLayout, false);

    if (e.layout) {
        // Its children with rects of their own, in sibling order.
        Element& self = m_Elements[static_cast<std::size_t>(index)];
        // Nested layouts have already added their ranges during the recursion, so this one stays
        // contiguous.
        self.firstLayoutChild = static_cast<std::uint32_t>(m_LayoutChildren.size());
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < m_Elements.size(); ++i)
            if (m_Elements[i].parent == index && m_Elements[i].rect && !m_Elements[i].carriesCanvas)
                m_LayoutChildren.push_back(m_Elements[i].rect);
        self.layoutChildEnd = static_cast<std::uint32_t>(m_LayoutChildren.size());
    }
}

void CanvasElements::Draw(UiDrawList& list, float scale) const {
    const UiRect* clip = nullptr;
    for (const Drawn& d : m_Graphics) {
        if (!d.graphic->enabled() || d.graphic->IsDestroying()) continue;
        const Element& e = m_Elements[static_cast<std::size_t>(d.element)];
        if (e.alpha <= 0.0f || e.scale.x == 0.0f || e.scale.y == 0.0f) continue;
        // Wholly outside its mask (the other pages of a scroll view): skipped.
        if (e.clipped && (e.area.max.x <= e.clip.min.x || e.area.min.x >= e.clip.max.x ||
                          e.area.max.y <= e.clip.min.y || e.area.min.y >= e.clip.max.y))
            continue;
        const UiRect* wanted = e.clipped ? &e.clip : nullptr;
        // Each element holds its own clip, so comparing pointers saves calls only between graphics
        // of the same element or between unclipped ones.
        if (wanted != clip) {
            if (wanted)
                list.SetClipRect(wanted->min * scale, wanted->max * scale);
            else
                list.ClearClipRect();
            clip = wanted;
        }
        d.graphic->Draw(list, UiRect{e.area.min * scale, e.area.max * scale}, scale * std::fabs(e.scale.y),
                        e.alpha);
    }
    if (clip) list.ClearClipRect();
}

// Returns an index into m_Elements, or -1. Alpha is not tested, so a fully transparent graphic
// still takes hits.
int CanvasElements::Hit(Vec2 p) const {
    // Later in drawing order is on top.
    for (std::size_t i = m_Graphics.size(); i-- > 0;) {
        const Drawn& d = m_Graphics[i];
        const Graphic* g = d.graphic;
        const Element& e = m_Elements[static_cast<std::size_t>(d.element)];
        // Scaled to nothing is not there (a play button shrunk away).
        if (g->enabled() && !g->IsDestroying() && g->raycastTarget && e.blocksRaycasts && e.scale.x != 0.0f &&
            e.scale.y != 0.0f && (!e.clipped || e.clip.Contains(p)) && e.area.Contains(p))
            return d.element;
    }
    return -1;
}

bool CanvasElements::Takes(const Handler& h, unsigned events) {
    return h.component->isActiveAndEnabled() && (h.handler->HandledPointerEvents() & events) != 0;
}

const CanvasElements::Handler* CanvasElements::HandlerFor(int element, unsigned events) const {
    // An element of -1 falls straight through to null. On each level the first handler in
    // component order wins, and a canvas element's own handlers are tried before the walk ends
    // there.
    for (int i = element; i >= 0;) {
        const Element& e = m_Elements[static_cast<std::size_t>(i)];
        for (std::uint32_t h = e.firstHandler; h < e.handlerEnd; ++h)
            if (Takes(m_Handlers[h], events)) return &m_Handlers[h];
        if (e.carriesCanvas) break;
        i = e.parent;
    }
    return nullptr;
}
