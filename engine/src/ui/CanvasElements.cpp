#include "engine/ui/CanvasElements.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

void CanvasElements::Refresh(const Canvas& canvas, const UiRect& canvasRect) {
    if (canvas.transform().HierarchyVersion() != m_BuiltAt) Build(canvas);
    // Parents come first, so each parent rect is ready for its children.
    for (Element& e : m_Elements) {
        if (e.carriesCanvas || !e.rect)
            e.area = canvasRect;
        else
            e.area = e.rect->LayoutIn(e.layoutParent < 0 ? canvasRect : m_Elements[e.layoutParent].area);
    }
}

void CanvasElements::Build(const Canvas& canvas) {
    m_Elements.clear();
    m_Graphics.clear();
    m_Handlers.clear();
    Visit(canvas.gameObject(), -1, -1, true);
    m_BuiltAt = canvas.transform().HierarchyVersion();
}

void CanvasElements::Visit(GameObject* go, int parent, int layoutParent, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    // The first of each kind counts, as GetComponent would find it; what is
    // being destroyed is already gone.
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    for (const auto& owned : go->components()) {
        Component* c = owned.get();
        if (c->IsDestroying()) continue;
        if (!canvas) canvas = dynamic_cast<const Canvas*>(c);
        if (!rect) rect = dynamic_cast<const RectTransform*>(c);
    }
    // A nested enabled canvas is drawn as a canvas of its own.
    if (!isRoot && canvas && canvas->enabled()) return;

    int index = static_cast<int>(m_Elements.size());
    Element e;
    e.object = go;
    e.rect = rect;
    e.parent = parent;
    e.layoutParent = layoutParent;
    e.carriesCanvas = canvas != nullptr;
    e.firstHandler = static_cast<std::uint32_t>(m_Handlers.size());
    for (const auto& owned : go->components()) {
        Component* c = owned.get();
        if (c->IsDestroying()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c)) m_Graphics.push_back({g, index});
        if (auto* h = dynamic_cast<PointerHandler*>(c)) m_Handlers.push_back({c, h});
    }
    e.handlerEnd = static_cast<std::uint32_t>(m_Handlers.size());
    m_Elements.push_back(e);

    int childLayout = e.carriesCanvas ? -1 : rect ? index : layoutParent;
    for (Transform* child : go->transform.children()) Visit(child->gameObject(), index, childLayout, false);
}

void CanvasElements::Draw(UiDrawList& list, float scale) const {
    for (const Drawn& d : m_Graphics) {
        if (!d.graphic->enabled() || d.graphic->IsDestroying()) continue;
        const UiRect& r = m_Elements[static_cast<std::size_t>(d.element)].area;
        d.graphic->Draw(list, UiRect{r.min * scale, r.max * scale}, scale);
    }
}

int CanvasElements::Hit(Vec2 p) const {
    // Later in drawing order is on top.
    for (std::size_t i = m_Graphics.size(); i-- > 0;) {
        const Drawn& d = m_Graphics[i];
        const Graphic* g = d.graphic;
        if (g->enabled() && !g->IsDestroying() && g->raycastTarget &&
            m_Elements[static_cast<std::size_t>(d.element)].area.Contains(p))
            return d.element;
    }
    return -1;
}

const CanvasElements::Handler* CanvasElements::HandlerFor(int element) const {
    for (int i = element; i >= 0;) {
        const Element& e = m_Elements[static_cast<std::size_t>(i)];
        for (std::uint32_t h = e.firstHandler; h < e.handlerEnd; ++h)
            if (m_Handlers[h].component->isActiveAndEnabled()) return &m_Handlers[h];
        if (e.carriesCanvas) break;
        i = e.parent;
    }
    return nullptr;
}
