#pragma once
// Pointer events to callbacks: a list of entries, each an event kind and the
// callbacks it runs, in the order the entries were added (entries added at
// run time go to the end; one added while an event is being handled runs
// from the next event on). It takes only the kinds it has entries for, so a
// trigger with a press entry inside a scroll view leaves the drags to the
// scroll view. Like a button, it follows the first pointer that presses it
// until that pointer lifts.
#include <deque>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/PointerOwner.h"

class EventTrigger : public Component, public PointerHandler {
public:
    struct Entry {
        EventTriggerType eventID;
        Event<const PointerEventData&> callback;
    };

    // How far a pressed pointer moves before the trigger's drag begins
    // (reference units); a drag that begins elsewhere cancels its press.
    float dragThreshold = 10.0f;

    // A new entry at the end of the list.
    Entry& AddEntry(EventTriggerType type);
    // A new entry with one callback.
    Entry& Add(EventTriggerType type, std::function<void(const PointerEventData&)> fn);
    std::size_t EntryCount() const { return m_Entries.size(); }
    const Entry& EntryAt(std::size_t i) const { return m_Entries[i]; }

    unsigned HandledPointerEvents() const override { return m_Kinds; }
    float DragThreshold() const override { return dragThreshold; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnDisable() override;

private:
    void Fire(EventTriggerType type, const PointerEventData& e);
    // Another pointer than the one pressing it.
    bool IsOther(int id) const { return m_Press.Held() && !m_Press.Holds(id); }

    std::deque<Entry> m_Entries;  // a deque: entries stay put while one runs and another is added
    unsigned m_Kinds = 0;
    PointerOwner m_Press;
    PointerOwner m_Drag;
    int m_ClickFrom = 0;
    bool m_ClickPending = false;
};
