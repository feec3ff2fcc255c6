#pragma once
// What one canvas draws and hit-tests, kept from frame to frame: the element
// objects under it in drawing order (a parent before its children), each
// with its graphics, its pointer handlers and its rect. The lists are made
// again only when the canvas's subtree changes shape (parenting, sibling
// order, activation, components added, removed, enabled or disabled); a
// rect is computed again only when its fields, its parent's rect or the
// screen changed. Nested enabled canvases are left to their own lists.
//
// Each refresh also carries down what the elements above one give it: the
// scale of their objects (a button shrinking while pressed shrinks its icon
// too, and is hit where it is drawn), the canvas groups' alpha, interactable
// and blocksRaycasts, and the masks' clip rect; and lets the layout groups
// place their children before those are laid out.
#include <cstdint>
#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

class Button;
class Canvas;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class LayoutGroup;
class PointerHandler;
class RectMask;

class CanvasElements {
public:
    struct Element {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;  // its own, if it has one
        int parent = -1;                // element of the parent object; -1 for the canvas's own
        int layoutParent = -1;          // element whose rect it is laid out in; -1: the canvas
        bool carriesCanvas = false;     // has a Canvas, so its rect is the whole canvas
        std::uint32_t firstHandler = 0, handlerEnd = 0;          // into the handler list
        std::uint32_t firstLayoutChild = 0, layoutChildEnd = 0;  // into the layout children
        const CanvasGroup* group = nullptr;                      // enabled ones only
        const RectMask* mask = nullptr;
        LayoutGroup* layout = nullptr;
        // As of the last Refresh, in reference units:
        UiRect layoutRect;  // as laid out, before any scale: what its children lay out in
        Vec2 offset{0.0f};  // a point p of layoutRect is drawn at offset + scale * p
        Vec2 scale{1.0f};
        UiRect area;  // where it is drawn and hit
        UiRect clip;  // the masks' rect above it, when clipped
        bool clipped = false;
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    struct Handler {
        Component* component;
        PointerHandler* handler;
        int element;
    };

    // Brings the lists (if the canvas's subtree changed shape) and every
    // element's rect up to date.
    void Refresh(const Canvas& canvas, const UiRect& canvasRect);
    // Adds the enabled graphics; `scale` is pixels per reference unit.
    void Draw(UiDrawList& list, float scale) const;
    // The topmost element with a hit-testable graphic under the point, or -1.
    int Hit(Vec2 referencePoint) const;
    // Who takes an event of one of the kinds in `events` (PointerEventBit)
    // on the element: the first active and enabled handler that takes one,
    // on the element or else the nearest ancestor, up to its canvas.
    const Handler* HandlerFor(int element, unsigned events) const;
    // Every such handler from the element up, nearest first.
    template <class Fn>
    void ForEachHandler(int element, unsigned events, Fn&& fn) const;
    const Element& At(int element) const { return m_Elements[static_cast<std::size_t>(element)]; }
    std::size_t Count() const { return m_Elements.size(); }

private:
    struct Drawn {
        const Graphic* graphic;
        int element;
    };
    struct Selectable {
        Button* button;
        int element;
    };
    void Build(const Canvas& canvas);
    void Visit(GameObject* go, int parent, int layoutParent, bool isRoot);
    void Place(Element& e, const UiRect& canvasRect);
    void Inherit(Element& e) const;
    static bool Takes(const Handler& h, unsigned events);

    std::vector<Element> m_Elements;
    std::vector<Drawn> m_Graphics;  // in drawing order
    std::vector<Handler> m_Handlers;
    std::vector<RectTransform*> m_LayoutChildren;
    std::vector<Selectable> m_Buttons;
    std::uint64_t m_BuiltAt = 0;  // the canvas's HierarchyVersion when built
};

template <class Fn>
void CanvasElements::ForEachHandler(int element, unsigned events, Fn&& fn) const {
    for (int i = element; i >= 0;) {
        const Element& e = m_Elements[static_cast<std::size_t>(i)];
        for (std::uint32_t h = e.firstHandler; h < e.handlerEnd; ++h)
            if (Takes(m_Handlers[h], events)) fn(m_Handlers[h]);
        if (e.carriesCanvas) break;
        i = e.parent;
    }
}
