#pragma once
// What one canvas draws and hit-tests, kept from frame to frame: the element
// objects under it in drawing order (a parent before its children), each
// with its graphics, its pointer handlers and its rect. The lists are made
// again only when the canvas's subtree changes shape (parenting, sibling
// order, activation, components added, removed, enabled or disabled); a
// rect is computed again only when its fields, its parent's rect or the
// screen changed. Nested enabled canvases are left to their own lists.
#include <cstdint>
#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

class Canvas;
class Component;
class GameObject;
class Graphic;
class PointerHandler;

class CanvasElements {
public:
    struct Element {
        GameObject* object = nullptr;
        const RectTransform* rect = nullptr;  // its own, if it has one
        int parent = -1;                      // element of the parent object; -1 for the canvas's own
        int layoutParent = -1;                // element whose rect it is laid out in; -1: the canvas
        bool carriesCanvas = false;           // has a Canvas, so its rect is the whole canvas
        std::uint32_t firstHandler = 0, handlerEnd = 0;  // into the handler list
        UiRect area;                                     // reference units, as of the last Refresh
    };
    struct Handler {
        Component* component;
        PointerHandler* handler;
    };

    // Brings the lists (if the canvas's subtree changed shape) and every
    // element's rect up to date.
    void Refresh(const Canvas& canvas, const UiRect& canvasRect);
    // Adds the enabled graphics; `scale` is pixels per reference unit.
    void Draw(UiDrawList& list, float scale) const;
    // The topmost element with a hit-testable graphic under the point, or -1.
    int Hit(Vec2 referencePoint) const;
    // Who takes a press on the element: its first active and enabled
    // handler, else the nearest ancestor's, up to the canvas it belongs to.
    const Handler* HandlerFor(int element) const;
    const Element& At(int element) const { return m_Elements[static_cast<std::size_t>(element)]; }
    std::size_t Count() const { return m_Elements.size(); }

private:
    struct Drawn {
        const Graphic* graphic;
        int element;
    };
    void Build(const Canvas& canvas);
    void Visit(GameObject* go, int parent, int layoutParent, bool isRoot);

    std::vector<Element> m_Elements;
    std::vector<Drawn> m_Graphics;  // in drawing order
    std::vector<Handler> m_Handlers;
    std::uint64_t m_BuiltAt = 0;  // the canvas's HierarchyVersion when built
};
