#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

HH_COMPONENT(Canvas).Field("sortOrder", &Canvas::sortOrder);

namespace {
CanvasSystem* System() { return Engine::Exists() ? Engine::Get().GetSystem<CanvasSystem>() : nullptr; }

float ReferenceScale() { return Screen::height / RectTransform::kReferenceHeight; }
}  // namespace

Vec2 PointerEventData::ReferencePosition() const { return position / ReferenceScale(); }

void Canvas::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void Canvas::OnDisable() {
    // The system it was added to, even if another engine runs now.
    if (m_System) m_System->Remove(this);
}

void CanvasSystem::Add(Canvas* c) {
    if (c->m_System == this) return;
    c->m_System = this;
    c->m_Slot = static_cast<int>(m_Slots.size());
    m_Slots.push_back(Slot{c, m_NextSequence++, {}});
    m_OrderDirty = true;
}

void CanvasSystem::Remove(Canvas* c) {
    if (c->m_System != this) return;
    auto slot = static_cast<std::size_t>(c->m_Slot);
    if (slot + 1 != m_Slots.size()) {
        m_Slots[slot] = std::move(m_Slots.back());
        m_Slots[slot].canvas->m_Slot = static_cast<int>(slot);
    }
    m_Slots.pop_back();
    c->m_System = nullptr;
    c->m_Slot = -1;
    m_OrderDirty = true;
}

const std::vector<std::uint32_t>& CanvasSystem::DrawingOrder() const {
    if (!m_OrderDirty)
        for (std::size_t i = 0; i < m_Order.size(); ++i)
            if (m_Slots[m_Order[i]].canvas->sortOrder != m_OrderKeys[i]) {
                m_OrderDirty = true;
                break;
            }
    if (!m_OrderDirty) return m_Order;
    m_Order.resize(m_Slots.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i) m_Order[i] = static_cast<std::uint32_t>(i);
    std::sort(m_Order.begin(), m_Order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Slot &x = m_Slots[a], &y = m_Slots[b];
        if (x.canvas->sortOrder != y.canvas->sortOrder) return x.canvas->sortOrder < y.canvas->sortOrder;
        return x.sequence < y.sequence;
    });
    m_OrderKeys.resize(m_Order.size());
    for (std::size_t i = 0; i < m_Order.size(); ++i) m_OrderKeys[i] = m_Slots[m_Order[i]].canvas->sortOrder;
    m_OrderDirty = false;
    return m_Order;
}

void CanvasSystem::Draw(UiDrawList& list, int, int) const {
    float scale = ReferenceScale();
    UiRect canvasRect = RectTransform::CanvasRect();
    for (std::uint32_t i : DrawingOrder()) {
        Slot& slot = m_Slots[i];
        if (!slot.canvas->isActiveAndEnabled()) continue;
        slot.elements.Refresh(*slot.canvas, canvasRect);
        slot.elements.Draw(list, scale);
    }
}

CanvasSystem::Hit CanvasSystem::RaycastElement(Vec2 p) const {
    UiRect canvasRect = RectTransform::CanvasRect();
    const std::vector<std::uint32_t>& order = DrawingOrder();
    // The last canvas drawn is on top.
    for (std::size_t i = order.size(); i-- > 0;) {
        Slot& slot = m_Slots[order[i]];
        if (!slot.canvas->isActiveAndEnabled()) continue;
        slot.elements.Refresh(*slot.canvas, canvasRect);
        if (int e = slot.elements.Hit(p); e >= 0) return Hit{&slot.elements, e};
    }
    return Hit{};
}

GameObject* CanvasSystem::Raycast(Vec2 p) const {
    Hit hit = RaycastElement(p);
    return hit ? hit.elements->At(hit.element).object : nullptr;
}

Component* CanvasSystem::HandlerAt(const Hit& hit) {
    if (!hit) return nullptr;
    const CanvasElements::Handler* h = hit.elements->HandlerFor(hit.element);
    return h ? h->component : nullptr;
}

void CanvasSystem::BeginFrame() {
    for (const PointerEvent& e : Input::PointerEvents()) HandlePointer(e.id, e.type, e.position);
}

void CanvasSystem::HandlePointer(int id, PointerEvent::Type type, Vec2 topLeft) {
    PointerEventData data;
    data.pointerId = id;
    data.position = Vec2(topLeft.x, static_cast<float>(Screen::height) - topLeft.y);
    auto release = [&](const Press& press) {
        data.pressPosition = press.pressPosition;
        data.delta = data.position - press.lastPosition;
        if (!press.handler.Get()) return;
        press.calls->OnPointerUp(data);
        // Still alive and still under the pointer: that is a click.
        Component* owner = press.handler.Get();
        if (owner && HandlerAt(RaycastElement(data.ReferencePosition())) == owner)
            press.calls->OnPointerClick(data);
    };
    auto pressOf = [&] {
        return std::find_if(m_Presses.begin(), m_Presses.end(), [&](const auto& p) { return p.first == id; });
    };
    auto it = pressOf();
    if (type == PointerEvent::Type::Down) {
        if (it != m_Presses.end()) {  // an up we never saw: finish that press first
            Press old = it->second;
            m_Presses.erase(it);
            release(old);
        }
        Hit hit = RaycastElement(data.ReferencePosition());
        const CanvasElements::Handler* h = hit ? hit.elements->HandlerFor(hit.element) : nullptr;
        Press press;
        press.handler = h ? h->component : nullptr;
        press.calls = h ? h->handler : nullptr;
        press.element = hit ? hit.elements->At(hit.element).object : nullptr;
        press.pressPosition = press.lastPosition = data.position;
        // The release's hooks may have pressed this pointer again: this press wins.
        if (auto again = pressOf(); again != m_Presses.end())
            again->second = press;
        else
            m_Presses.emplace_back(id, press);
        data.pressPosition = data.position;
        if (h) h->handler->OnPointerDown(data);
    } else if (it != m_Presses.end()) {
        if (type == PointerEvent::Type::Drag) {
            data.pressPosition = it->second.pressPosition;
            data.delta = data.position - it->second.lastPosition;
            it->second.lastPosition = data.position;
            if (it->second.handler.Get()) it->second.calls->OnDrag(data);
        } else {
            Press press = it->second;
            m_Presses.erase(it);
            release(press);
        }
    }
}
