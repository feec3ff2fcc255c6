#pragma once
// Content that a finger drags inside a viewport, sideways and/or up and
// down. Released, it coasts on and slows down (inertia), and never rests
// past its ends: what is dragged past them gives way less and less and
// springs back. With pages, it rests only on a page: a slow release settles
// on the nearest page, a flick on the next one its way; next and previous
// pages can be asked for by code (buttons at its sides). Every motion runs
// on real time and is the same at any frame rate.
//
// Drags begin only past `dragThreshold`, so a tap on a button inside stays a
// tap. The first finger that presses or drags it owns it until it lifts.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/PointerOwner.h"
#include "engine/ui/RectTransform.h"

class ScrollView : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rect unless told
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of its speed the content keeps after a second of coasting
    float dragThreshold = 20.0f;      // reference units
    // Pages: with pageCount > 0 the content rests only at pages 0 to
    // pageCount - 1, `pageSize` apart (0: the viewport's width, or height
    // when scrolling vertically); page 0 is where the content starts.
    int pageCount = 0;
    float pageSize = 0.0f;
    float flickSpeed = 400.0f;  // reference units a second: a faster release turns the page
    float snapSpeed = 12.0f;    // how quickly it settles: the distance left shrinks by e each 1/snapSpeed s
    Event<int> onPageChanged;

    // The page shown, or being settled on.
    int CurrentPage() const { return m_Page; }
    void SetPage(int page, bool animate = true);
    void NextPage() { SetPage(m_Page + 1); }
    void PrevPage() { SetPage(m_Page - 1); }
    // The content's anchored position where it shows that page.
    Vec2 PagePosition(int page) const;
    bool IsDragging() const { return m_Dragging; }
    // Neither dragged, held, coasting nor settling.
    bool IsSettled() const {
        return !m_Dragging && !m_Owner.Held() && !m_Settling && m_Velocity == Vec2(0.0f);
    }
    Vec2 Velocity() const { return m_Velocity; }
    void StopMovement();

    unsigned HandledPointerEvents() const override {
        return PointerEventBit(EventTriggerType::PointerDown) | PointerEventBit(EventTriggerType::PointerUp) |
               kDragEvents;
    }
    float DragThreshold() const override { return dragThreshold; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    Vec2 Axes() const { return Vec2(horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f); }
    // Where the content's anchored position may rest.
    void Bounds(Vec2& lo, Vec2& hi) const;
    UiRect ViewRect() const;
    float PageStep() const;
    // The page nearest to an anchored position, as a fraction.
    float PageAt(Vec2 position) const;
    void SettleTo(Vec2 position);
    void Release();
    void CaptureOrigin();

    PointerOwner m_Owner;
    bool m_Dragging = false;
    bool m_Settling = false;
    bool m_HasOrigin = false;
    int m_Page = 0;
    int m_PageAtDragStart = 0;
    Vec2 m_Origin{0.0f};  // the content's anchored position at page 0
    Vec2 m_Target{0.0f};
    Vec2 m_Velocity{0.0f};
    Vec2 m_FrameMove{0.0f};  // content moved by drags since the last frame
    Vec2 m_DragStartContent{0.0f};
    Vec2 m_DragStartPointer{0.0f};
};
