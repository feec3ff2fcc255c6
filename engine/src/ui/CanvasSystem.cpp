/*
 * Keeps the enabled canvases, draws them in sorted order and turns pointer input into calls on
 * PointerHandler components. Drawing walks DrawingOrder forwards and raycasting walks it
 * backwards, so what is drawn last is hit first. Pointer events go from BeginFrame through
 * HandlePointer to Dispatch, which keeps one PointerState per pointer id. Callbacks may change the
 * canvas or feed in more events, so targets are worked out before they are sent and nested events
 * are queued.
 */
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
// Null when no engine exists, which is why Canvas::OnEnable tests the result.
CanvasSystem* System() { return Engine::Exists() ? Engine::Get().GetSystem<CanvasSystem>() : nullptr; }

// Screen pixels per reference unit, set by the height alone. On a screen twice kReferenceHeight
// tall it is 2, so a pointer at pixel y 300 is at reference y 150.
float ReferenceScale() { return Screen::height / RectTransform::kReferenceHeight; }
}  // namespace

Vec2 PointerEventData::ReferencePosition() const { return position / ReferenceScale(); }
Vec2 PointerEventData::ReferenceDelta() const { return delta / ReferenceScale(); }
Vec2 PointerEventData::ReferencePressPosition() const { return pressPosition / ReferenceScale(); }

void Canvas::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void Canvas::OnDisable() {
    // The system it was added to, even if another engine runs now.
    if (m_System) m_System->Remove(this);
}

void CanvasSystem::Add(Canvas* c) {
    // A second Add must not make a second slot: m_Slot can name only one, and Remove would leave
    // the other behind.
    if (c->m_System == this) return;
    c->m_System = this;
    c->m_Slot = static_cast<int>(m_Slots.size());
    // The sequence number keeps the order of adding, which slot indices lose once Remove moves a
    // slot.
    m_Slots.push_back(Slot{c, m_NextSequence++, {}});
    m_OrderDirty = true;
}

void CanvasSystem::Remove(Canvas* c) {
    if (c->m_System != this) return;
    auto slot = static_cast<std::size_t>(c->m_Slot);
    // The last slot fills the hole, so removal needs no search or shifting, but the moved canvas
    // must learn its new index. Of four slots, removing slot 1 puts slot 3 in its place.
    if (slot + 1 != m_Slots.size()) {
        m_Slots[slot] = std::move(m_Slots.back());
        m_Slots[slot].canvas->m_Slot = static_cast<int>(slot);
    }
    m_Slots.pop_back();
    c->m_System = nullptr;
    c->m_Slot = -1;
    // The cached indices may now lie past the end or name another canvas, so they must not be used
    // before a new sort.
    m_OrderDirty = true;
}

// Returns slot indices from back to front, sorted again only when needed. A canvas's sortOrder can
// change without the system being told, so each call first compares the current values with those
// of the last sort. The reference is to the cache itself, which a later call may rewrite.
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
    // Equal sortOrder values fall back to the order of adding, as std::sort promises nothing for
    // ties. Canvases added with 5, 0, 5 come out as slots 1, 0, 2.
    std::sort(m_Order.begin(), m_Order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Slot &x = m_Slots[a], &y = m_Slots[b];
        if (x.canvas->sortOrder != y.canvas->sortOrder) return x.canvas->sortOrder < y.canvas->sortOrder;
        return x.sequence < y.sequence;
    });
    m_OrderKeys.resize(m_Order.size());
    // Stored by position in the order, not by slot, to match the comparison at the top.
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

// The point is in reference units, like the canvas rect. Elements are refreshed before the test,
// so a hit does not depend on Draw having run since the last change.
CanvasSystem::Hit CanvasSystem::RaycastElement(Vec2 p) const {
    UiRect canvasRect = RectTransform::CanvasRect();
    const std::vector<std::uint32_t>& order = DrawingOrder();
    // The last canvas drawn is on top.
    for (std::size_t i = order.size(); i-- > 0;) {
        Slot& slot = m_Slots[order[i]];
        if (!slot.canvas->isActiveAndEnabled()) continue;
        slot.elements.Refresh(*slot.canvas, canvasRect);
        // Element 0 is a valid hit; a negative index means none, and the search goes on to the
        // canvas below.
        if (int e = slot.elements.Hit(p); e >= 0) return Hit{&slot.elements, e};
    }
    return Hit{};
}

GameObject* CanvasSystem::Raycast(Vec2 p) const {
    Hit hit = RaycastElement(p);
    return hit ? hit.elements->At(hit.element).object : nullptr;
}

// Finds the object that takes these events, which may sit on another element than the one hit. If
// that handler's element is not interactable the target is empty: no further handler is looked
// for.
CanvasSystem::Target CanvasSystem::TargetAt(const Hit& hit, unsigned events) {
    if (!hit) return {};
    const CanvasElements::Handler* h = hit.elements->HandlerFor(hit.element, events);
    if (!h) return {};
    const CanvasElements::Element& e = hit.elements->At(h->element);
    if (!e.interactable) return {};
    UiRect area = e.area;
    // Only the part inside the clip counts when Release asks whether the pointer is still over the
    // pressed area. An area from 0 to 100 clipped to 20 to 60 keeps 20 to 60.
    if (e.clipped) area = UiRect{glm::max(area.min, e.clip.min), glm::min(area.max, e.clip.max)};
    return Target{e.object, area};
}

template <class Fn>
void CanvasSystem::Send(const Target& target, unsigned family, Fn&& fn) {
    // The object may have been destroyed since the target was found, so it is looked up at each
    // send.
    GameObject* go = target.object.Get();
    if (!go) return;
    // By index, over the components there were: a handler may add some.
    const std::size_t n = go->components().size();
    for (std::size_t i = 0; i < n && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        // One matching bit is enough: a handler that names any event of the family gets all the
        // calls sent for that family.
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && (h->HandledPointerEvents() & family) != 0)
            fn(*h);
    }
}

float CanvasSystem::DragThresholdOf(const Target& target) {
    // The largest of the object's handlers, so none begins a drag too early.
    float threshold = 0.0f;
    Send(target, kDragEvents, [&](PointerHandler& h) { threshold = std::max(threshold, h.DragThreshold()); });
    return threshold;
}

void CanvasSystem::BeginFrame() {
    for (const PointerEvent& e : Input::PointerEvents()) HandlePointer(e.id, e.type, e.position);
}

void CanvasSystem::HandlePointer(int id, PointerEvent::Type type, Vec2 topLeft) {
    // Keeps the index that Dispatch computes from the id inside m_Pointers.
    if (id < Input::kMinPointerId || id > Input::kMaxPointerId) return;
    // A handler that feeds pointer events in (a test, a tutorial hand) has
    // them handled after the event it is handling, in order.
    if (m_Dispatching) {
        m_Queued.push_back({id, type, topLeft});
        return;
    }
    m_Dispatching = true;
    Dispatch(id, type, topLeft);
    // The size is read again each round because a dispatched event may queue more. The entry is
    // copied, since growth of the queue could move it.
    for (std::size_t i = 0; i < m_Queued.size(); ++i) {
        QueuedPointer q = m_Queued[i];
        Dispatch(q.id, q.type, q.topLeft);
    }
    m_Queued.clear();
    m_Dispatching = false;
}

// Fills the shared m_NextHover for MoveHover, which must follow before another pointer is handled.
// With no hit the list stays empty, so MoveHover then exits everything.
void CanvasSystem::CollectHover(const Hit& hit) {
    m_NextHover.clear();
    if (!hit) return;
    hit.elements->ForEachHandler(hit.element, kHoverEvents, [&](const CanvasElements::Handler& h) {
        if (hit.elements->At(h.element).interactable)
            m_NextHover.push_back(HandlerRef{h.component, h.handler});
    });
}

// Calls only the differences between the two lists: going from A, B to B, C exits A and enters C,
// while B hears nothing. Enters run through the list backwards, exits forwards. Live is asked just
// before each call, as an earlier one may have removed the handler.
void CanvasSystem::MoveHover(PointerState& s, const PointerEventData& data) {
    auto contains = [](const std::vector<HandlerRef>& list, const HandlerRef& t) {
        for (const HandlerRef& x : list)
            if (x.Is(t)) return true;
        return false;
    };
    // Everything to call is known before the first call, which may change
    // the canvas; the lists swap so their room is kept.
    std::swap(s.hovered, m_NextHover);  // s.hovered: now; m_NextHover: before
    for (const HandlerRef& t : m_NextHover)
        if (!contains(s.hovered, t))
            if (PointerHandler* h = t.Live()) h->OnPointerExit(data);
    for (std::size_t i = s.hovered.size(); i-- > 0;)
        if (!contains(m_NextHover, s.hovered[i]))
            if (PointerHandler* h = s.hovered[i].Live()) h->OnPointerEnter(data);
}

// Ends a press in a fixed order: up, click, end of drag, then hover exits. EventTrigger relies on
// the up coming before the click.
void CanvasSystem::Release(PointerState& s, PointerEventData& data) {
    data.pressPosition = s.pressPosition;
    data.delta = data.position - s.lastPosition;
    s.lastPosition = data.position;
    Target clickTarget = TargetAt(RaycastElement(data.ReferencePosition()), kPressEvents);
    Target press = s.press, drag = s.drag;
    // Released over it, or over where it was pressed: a button that shrinks
    // under the finger while pressed still clicks when lifted at its edge.
    bool click = s.clickable && (press.Is(clickTarget) || press.area.Contains(data.ReferencePosition()));
    // The state is cleared before any callback runs, and the calls below work from the local
    // copies.
    bool dragging = s.dragging;
    s.down = false;
    s.press = {};
    s.drag = {};
    s.clickable = s.dragging = false;
    Send(press, kPressEvents, [&](PointerHandler& h) { h.OnPointerUp(data); });
    // Still there (the up may have destroyed it) and still under the pointer.
    if (click) Send(press, kPressEvents, [&](PointerHandler& h) { h.OnPointerClick(data); });
    if (dragging) Send(drag, kDragEvents, [&](PointerHandler& h) { h.OnEndDrag(data); });
    // A lifted finger is over nothing.
    while (!s.hovered.empty()) {
        HandlerRef t = s.hovered.front();
        // Taken off the list before its call, so the list never holds a handler that has already
        // been told.
        s.hovered.erase(s.hovered.begin());
        if (PointerHandler* h = t.Live()) h->OnPointerExit(data);
    }
}

void CanvasSystem::Dispatch(int id, PointerEvent::Type type, Vec2 topLeft) {
    // Made once for the whole id range and not resized after, so the reference to a state stays
    // valid through the callbacks.
    if (m_Pointers.empty())
        m_Pointers.resize(static_cast<std::size_t>(Input::kMaxPointerId - Input::kMinPointerId + 1));
    PointerState& s = m_Pointers[static_cast<std::size_t>(id - Input::kMinPointerId)];
    PointerEventData data;
    data.pointerId = id;
    // Input counts y down from the top, the canvas up from the bottom: on a screen 1080 high, 100
    // becomes 980.
    data.position = Vec2(topLeft.x, static_cast<float>(Screen::height) - topLeft.y);
    if (type == PointerEvent::Type::Down) {
        if (s.down) Release(s, data);  // an up we never saw: finish that press first
        Hit hit = RaycastElement(data.ReferencePosition());
        s.down = true;
        s.pressPosition = s.lastPosition = data.position;
        s.press = TargetAt(hit, kPressEvents);
        s.clickable = static_cast<bool>(s.press);
        s.drag = TargetAt(hit, kDragEvents);
        // Read once at the press and kept until the next one.
        s.dragThreshold = DragThresholdOf(s.drag);
        s.dragging = false;
        CollectHover(hit);
        Target press = s.press;
        data.pressPosition = data.position;
        data.delta = Vec2(0.0f);
        MoveHover(s, data);
        Send(press, kPressEvents, [&](PointerHandler& h) { h.OnPointerDown(data); });
        return;
    }
    // Moves and ups without a press are dropped, so hover is tracked only while a pointer is down.
    if (!s.down) return;
    if (type == PointerEvent::Type::Up) {
        Release(s, data);
        return;
    }
    data.pressPosition = s.pressPosition;
    data.delta = data.position - s.lastPosition;
    s.lastPosition = data.position;
    Hit hit = RaycastElement(data.ReferencePosition());
    CollectHover(hit);
    Target press = s.press, drag = s.drag;
    // Travel is measured from the press point in reference units, not from the last event. With a
    // threshold of 10 and a scale of 2 the pointer must move 20 pixels.
    bool begin = !s.dragging && drag &&
                 glm::length(data.ReferencePosition() - data.ReferencePressPosition()) >= s.dragThreshold;
    // Where one object takes both press and drag, the press goes on and can still end in a click.
    bool cancel = begin && press && !press.Is(drag);
    if (begin) s.dragging = true;
    if (cancel) {
        s.press = {};
        s.clickable = false;
    }
    bool dragging = s.dragging;
    MoveHover(s, data);
    // A drag that begins elsewhere takes the pointer from the press: the
    // pressed button lets go without a click.
    if (cancel) Send(press, kPressEvents, [&](PointerHandler& h) { h.OnPointerUp(data); });
    if (begin) Send(drag, kDragEvents, [&](PointerHandler& h) { h.OnBeginDrag(data); });
    // The event that begins a drag also sends the first OnDrag, right after OnBeginDrag.
    if (dragging) Send(drag, kDragEvents, [&](PointerHandler& h) { h.OnDrag(data); });
}
