/*
 * Passes an object's pointer events on to callbacks registered by event type. Press and drag each
 * belong to the pointer that took them, and events from other pointers are dropped until it lets
 * go. Fire then invokes the entries of the matching type in the order they were added.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(EventTrigger).Field("dragThreshold", &EventTrigger::dragThreshold);

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type) {
    m_Entries.push_back(Entry{type, {}});
    // Records that this type now has an entry; several entries of one type share the bit.
    m_Kinds |= PointerEventBit(type);
    return m_Entries.back();
}

EventTrigger::Entry& EventTrigger::Add(EventTriggerType type,
                                       std::function<void(const PointerEventData&)> fn) {
    Entry& entry = AddEntry(type);
    entry.callback.AddListener(std::move(fn));
    return entry;
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData& e) {
    // Entries added by a callback wait for the next event.
    std::size_t n = m_Entries.size();
    for (std::size_t i = 0; i < n; ++i)
        if (m_Entries[i].eventID == type) m_Entries[i].callback.Invoke(e);
}

void EventTrigger::OnPointerDown(const PointerEventData& e) {
    if (!m_Press.Take(e.pointerId)) return;
    m_ClickPending = false;
    Fire(EventTriggerType::PointerDown, e);
}

void EventTrigger::OnPointerUp(const PointerEventData& e) {
    // Only the pointer that holds the press can end it. Its id is kept so that the click that
    // follows can be matched.
    if (!m_Press.Release(e.pointerId)) return;
    m_ClickFrom = e.pointerId;
    m_ClickPending = true;
    Fire(EventTriggerType::PointerUp, e);
}

void EventTrigger::OnPointerClick(const PointerEventData& e) {
    // A click counts once, after the up of the same pointer, and not if a new press has begun in
    // between.
    if (!m_ClickPending || m_ClickFrom != e.pointerId || m_Press.Held()) return;
    m_ClickPending = false;
    Fire(EventTriggerType::PointerClick, e);
}

void EventTrigger::OnPointerEnter(const PointerEventData& e) {
    if (!IsOther(e.pointerId)) Fire(EventTriggerType::PointerEnter, e);
}

void EventTrigger::OnPointerExit(const PointerEventData& e) {
    if (!IsOther(e.pointerId)) Fire(EventTriggerType::PointerExit, e);
}

void EventTrigger::OnBeginDrag(const PointerEventData& e) {
    if (IsOther(e.pointerId) || !m_Drag.Take(e.pointerId)) return;
    Fire(EventTriggerType::BeginDrag, e);
}

void EventTrigger::OnDrag(const PointerEventData& e) {
    if (m_Drag.Holds(e.pointerId)) Fire(EventTriggerType::Drag, e);
}

void EventTrigger::OnEndDrag(const PointerEventData& e) {
    if (m_Drag.Release(e.pointerId)) Fire(EventTriggerType::EndDrag, e);
}

// Forgets a press or drag cut short by disabling, so its late up or click fires nothing and a new
// pointer can take over.
void EventTrigger::OnDisable() {
    m_Press.Clear();
    m_Drag.Clear();
    m_ClickPending = false;
}
