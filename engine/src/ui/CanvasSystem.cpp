#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

HH_COMPONENT(Canvas).Field("sortOrder", &Canvas::sortOrder);

namespace {
CanvasSystem* System() { return Engine::Exists() ? Engine::Get().GetSystem<CanvasSystem>() : nullptr; }

float ReferenceScale() { return Screen::height / RectTransform::kReferenceHeight; }

// Depth first in hierarchy order, skipping inactive objects and nested
// canvases (those are walked as canvases of their own).
template <class Fn>
void Walk(GameObject* go, bool isRoot, Fn&& fn) {
    if (!go->activeInHierarchy()) return;
    if (!isRoot)
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) return;
    fn(go);
    for (Transform* child : go->transform.children()) Walk(child->gameObject(), false, fn);
}

PointerHandler* HandlerOn(GameObject* go, Component** owner) {
    for (Component* c : go->GetComponents<Component>())
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled()) {
            *owner = c;
            return h;
        }
    return nullptr;
}

// The element's own handler, else the nearest ancestor's below the canvas.
Component* FindHandler(GameObject* hit) {
    for (Transform* t = &hit->transform; t; t = t->parent()) {
        Component* owner = nullptr;
        if (HandlerOn(t->gameObject(), &owner)) return owner;
        if (t->gameObject()->GetComponent<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

Vec2 PointerEventData::ReferencePosition() const { return position / ReferenceScale(); }

void Canvas::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void Canvas::OnDisable() {
    if (auto* s = System()) s->Remove(this);
}

void CanvasSystem::Add(Canvas* c) {
    if (std::find(m_Canvases.begin(), m_Canvases.end(), c) == m_Canvases.end()) m_Canvases.push_back(c);
}
void CanvasSystem::Remove(Canvas* c) {
    m_Canvases.erase(std::remove(m_Canvases.begin(), m_Canvases.end(), c), m_Canvases.end());
}

std::vector<Canvas*> CanvasSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_Canvases)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void CanvasSystem::Draw(UiDrawList& list, int, int) const {
    float scale = ReferenceScale();
    for (Canvas* canvas : SortedCanvases()) {
        Walk(canvas->gameObject(), true, [&](GameObject* go) {
            auto* rt = go->GetComponent<RectTransform>();
            for (Graphic* g : go->GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                UiRect r = rt ? rt->GetRect() : RectTransform::CanvasRect();
                g->Draw(list, UiRect{r.min * scale, r.max * scale}, scale);
            }
        });
    }
}

GameObject* CanvasSystem::Raycast(Vec2 p) const {
    GameObject* top = nullptr;
    for (Canvas* canvas : SortedCanvases()) {
        Walk(canvas->gameObject(), true, [&](GameObject* go) {
            auto* rt = go->GetComponent<RectTransform>();
            for (Graphic* g : go->GetComponents<Graphic>())
                if (g->enabled() && g->raycastTarget &&
                    (rt ? rt->GetRect() : RectTransform::CanvasRect()).Contains(p)) {
                    top = go;  // later in drawing order is on top
                    break;
                }
        });
    }
    return top;
}

void CanvasSystem::BeginFrame() {
    for (const PointerEvent& e : Input::PointerEvents()) HandlePointer(e.id, e.type, e.position);
}

void CanvasSystem::HandlePointer(int id, PointerEvent::Type type, Vec2 topLeft) {
    PointerEventData data;
    data.pointerId = id;
    data.position = Vec2(topLeft.x, static_cast<float>(Screen::height) - topLeft.y);
    auto release = [&](Press& press) {
        data.pressPosition = press.pressPosition;
        data.delta = data.position - press.lastPosition;
        Component* owner = press.handler.Get();
        if (!owner) return;
        dynamic_cast<PointerHandler*>(owner)->OnPointerUp(data);
        // Still alive and still under the pointer: that is a click.
        owner = press.handler.Get();
        GameObject* hit = Raycast(data.ReferencePosition());
        if (owner && hit && FindHandler(hit) == owner)
            dynamic_cast<PointerHandler*>(owner)->OnPointerClick(data);
    };
    auto it = m_Presses.find(id);
    if (type == PointerEvent::Type::Down) {
        if (it != m_Presses.end()) {  // an up we never saw: finish that press first
            Press old = it->second;
            m_Presses.erase(it);
            release(old);
        }
        GameObject* hit = Raycast(data.ReferencePosition());
        Component* owner = hit ? FindHandler(hit) : nullptr;
        Press press{owner, hit, data.position, data.position};
        m_Presses[id] = press;
        data.pressPosition = data.position;
        if (owner) dynamic_cast<PointerHandler*>(owner)->OnPointerDown(data);
    } else if (it != m_Presses.end()) {
        if (type == PointerEvent::Type::Drag) {
            data.pressPosition = it->second.pressPosition;
            data.delta = data.position - it->second.lastPosition;
            it->second.lastPosition = data.position;
            if (Component* owner = it->second.handler.Get())
                dynamic_cast<PointerHandler*>(owner)->OnDrag(data);
        } else {
            Press press = it->second;
            m_Presses.erase(it);
            release(press);
        }
    }
}
