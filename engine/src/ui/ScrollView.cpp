/*
 * Scrolls content by moving its anchoredPosition, either freely between two bounds or page by
 * page. Pointer handlers claim the scroll view through m_Owner, OnDrag moves the content with the
 * finger, and Release decides what follows: a page, a return inside the bounds, or coasting.
 * OnFrame carries that out, and also measures the finger's speed during a drag. At most one motion
 * runs at a time, so whatever starts settling clears the velocity, and a new touch or drag clears
 * both.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

HH_COMPONENT(ScrollView)
    .Field("content", &ScrollView::content)
    .Field("viewport", &ScrollView::viewport)
    .Field("horizontal", &ScrollView::horizontal)
    .Field("vertical", &ScrollView::vertical)
    .Field("inertia", &ScrollView::inertia)
    .Field("decelerationRate", &ScrollView::decelerationRate)
    .Field("dragThreshold", &ScrollView::dragThreshold)
    .Field("pageCount", &ScrollView::pageCount)
    .Field("pageSize", &ScrollView::pageSize)
    .Field("flickSpeed", &ScrollView::flickSpeed)
    .Field("snapSpeed", &ScrollView::snapSpeed);

namespace {
// Dragged past an end by `over`, the content moves less and less: never
// more than the viewport's size however far the finger goes.
float RubberBand(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    float a = std::fabs(over);
    // With a view of 200, a pull of 100 past the end shows as (1 - 1 / 1.275) * 200, about 43.
    return std::copysign((1.0f - 1.0f / (a * 0.55f / viewSize + 1.0f)) * viewSize, over);
}
}  // namespace

void ScrollView::CaptureOrigin() {
    // The first position found stays the zero point for all pages; capturing again after a scroll
    // would shift every page. SetPage and OnBeginDrag call this too, as they may run before
    // OnStart or before content was set.
    if (m_HasOrigin) return;
    if (RectTransform* c = content.Get()) {
        m_Origin = c->anchoredPosition;
        m_Target = m_Origin;
        m_HasOrigin = true;
    }
}

void ScrollView::OnStart() { CaptureOrigin(); }

UiRect ScrollView::ViewRect() const {
    if (const RectTransform* v = viewport.Get()) return v->GetRect();
    if (const auto* own = gameObject()->GetComponent<RectTransform>()) return own->GetRect();
    return RectTransform::CanvasRect();
}

float ScrollView::PageStep() const {
    if (pageSize > 0.0f) return pageSize;
    return horizontal ? ViewRect().Size().x : ViewRect().Size().y;
}

Vec2 ScrollView::PagePosition(int page) const {
    // Horizontal wins when both directions are on. With a step of 300, page 2 puts the content 600
    // left of the origin.
    float along = static_cast<float>(page) * PageStep();
    // Later pages lie to the right (the content moves left) or below (it moves up).
    return m_Origin + (horizontal ? Vec2(-along, 0.0f) : Vec2(0.0f, along));
}

// The inverse of PagePosition, with fractions: halfway between pages 1 and 2 gives 1.5.
float ScrollView::PageAt(Vec2 position) const {
    float step = PageStep();
    if (step <= 0.0f) return 0.0f;
    return horizontal ? (m_Origin.x - position.x) / step : (position.y - m_Origin.y) / step;
}

void ScrollView::Bounds(Vec2& lo, Vec2& hi) const {
    const RectTransform* c = content.Get();
    Vec2 at = c ? c->anchoredPosition : Vec2(0.0f);
    if (pageCount > 0) {
        Vec2 first = PagePosition(0), last = PagePosition(pageCount - 1);
        lo = glm::min(first, last);
        hi = glm::max(first, last);
    } else if (c) {
        // The content covers the viewport; a smaller one rests at its top left.
        UiRect r = c->GetRect(), view = ViewRect();
        // These are first distances from where the content is now; adding `at` below turns them
        // into positions. Content 1000 wide, flush left in a view of 300, gets -700 to 0.
        lo.x = view.max.x - r.max.x;
        hi.x = view.min.x - r.min.x;
        // Content narrower than the view gives lo above hi; both then take the value that lines up
        // the left edges. Since y points up, the vertical case keeps lo, which lines up the tops.
        if (lo.x > hi.x) lo.x = hi.x;
        lo.y = view.max.y - r.max.y;
        hi.y = view.min.y - r.min.y;
        if (hi.y < lo.y) hi.y = lo.y;
        lo += at;
        hi += at;
    } else {
        lo = hi = at;
    }
    // A direction it does not scroll in stays where it is.
    if (!horizontal) lo.x = hi.x = at.x;
    if (!vertical) lo.y = hi.y = at.y;
}

void ScrollView::SettleTo(Vec2 position) {
    m_Target = position;
    m_Settling = true;
    m_Velocity = Vec2(0.0f);
}

void ScrollView::SetPage(int page, bool animate) {
    CaptureOrigin();
    int last = std::max(pageCount - 1, 0);
    // Without pages only page 0 is possible; callers such as Release may ask for one past either
    // end.
    page = std::clamp(page, 0, last);
    bool changed = page != m_Page;
    m_Page = page;
    if (RectTransform* c = content.Get()) {
        if (animate) {
            SettleTo(PagePosition(page));
        } else {
            c->anchoredPosition = PagePosition(page);
            m_Settling = false;
            m_Velocity = Vec2(0.0f);
        }
    }
    // Sent last, so a listener finds the new page and target already set. With animate it comes as
    // the movement begins, not when it ends.
    if (changed) onPageChanged.Invoke(page);
}

void ScrollView::StopMovement() {
    m_Velocity = Vec2(0.0f);
    m_Settling = false;
}

void ScrollView::OnPointerDown(const PointerEventData& e) {
    // A finger on moving content catches it.
    if (!m_Owner.Take(e.pointerId)) return;
    m_Velocity = Vec2(0.0f);
    m_Settling = false;
}

void ScrollView::OnPointerUp(const PointerEventData& e) {
    // During a drag the pointer is left to OnEndDrag, which needs its own m_Owner.Release to
    // succeed. Otherwise this settles content that a touch caught between pages.
    if (m_Dragging || !m_Owner.Release(e.pointerId)) return;
    Release();
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c || !m_Owner.Take(e.pointerId)) return;
    CaptureOrigin();
    m_Dragging = true;
    m_Settling = false;
    m_Velocity = Vec2(0.0f);
    m_FrameMove = Vec2(0.0f);
    m_DragStartContent = c->anchoredPosition;
    m_DragStartPointer = e.ReferencePosition();
    m_PageAtDragStart = m_Page;
}

void ScrollView::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!m_Dragging || !c || !m_Owner.Holds(e.pointerId)) return;
    // Measured from the start of the drag, so the rubber band acts on the finger's full distance
    // and not on an already damped position.
    Vec2 wanted = m_DragStartContent + (e.ReferencePosition() - m_DragStartPointer) * Axes();
    Vec2 lo, hi;
    Bounds(lo, hi);
    Vec2 view = ViewRect().Size();
    for (int axis = 0; axis < 2; ++axis) {
        if (wanted[axis] < lo[axis])
            wanted[axis] = lo[axis] + RubberBand(wanted[axis] - lo[axis], view[axis]);
        if (wanted[axis] > hi[axis])
            wanted[axis] = hi[axis] + RubberBand(wanted[axis] - hi[axis], view[axis]);
    }
    // Several drag events may arrive within one frame; OnFrame divides their sum by the frame
    // time.
    m_FrameMove += wanted - c->anchoredPosition;
    c->anchoredPosition = wanted;
}

void ScrollView::OnEndDrag(const PointerEventData& e) {
    if (!m_Dragging || !m_Owner.Release(e.pointerId)) return;
    m_Dragging = false;
    Release();
}

void ScrollView::Release() {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 at = c->anchoredPosition;
    if (pageCount > 0) {
        // A flick turns to the next page its way from where it is; a slow
        // release settles on the nearest page.
        float speed = horizontal ? -m_Velocity.x : m_Velocity.y;  // towards later pages
        float f = PageAt(at);
        int page = static_cast<int>(std::lround(f));
        // From 1.2, a flick forward goes to 2 and a flick back to 1. The small margin counts
        // 0.9999 as page 1, so a flick from there reaches 2 instead of stopping at 1.
        if (inertia && speed >= flickSpeed)
            page = static_cast<int>(std::floor(f + 1e-3f)) + 1;
        else if (inertia && speed <= -flickSpeed)
            page = static_cast<int>(std::ceil(f - 1e-3f)) - 1;
        SetPage(page, true);
        return;
    }
    Vec2 lo, hi;
    Bounds(lo, hi);
    Vec2 inside = glm::clamp(at, lo, hi);
    if (inside != at)
        SettleTo(inside);
    else if (!inertia)
        m_Velocity = Vec2(0.0f);
}

void ScrollView::OnFrame() {
    RectTransform* c = content.Get();
    float dt = Time::unscaledDeltaTime();
    if (!c || dt <= 0.0f) return;
    if (m_Dragging) {
        // The speed follows the finger, smoothed over about a twentieth of a
        // second, the same at any frame rate.
        Vec2 now = m_FrameMove / dt;
        m_FrameMove = Vec2(0.0f);
        // At 60 frames a second each frame closes about 28% of the gap. Frames without movement
        // pull the speed down, so a finger that rests before lifting doesn't fling the content.
        m_Velocity += (now - m_Velocity) * (1.0f - std::exp(-dt / 0.05f));
        return;
    }
    if (m_Owner.Held()) return;
    if (m_Settling) {
        Vec2 left = (c->anchoredPosition - m_Target) * std::exp(-snapSpeed * dt);
        // The exponential approach never quite arrives, so the last half unit is jumped.
        if (glm::length(left) < 0.5f) {
            c->anchoredPosition = m_Target;
            m_Settling = false;
        } else {
            c->anchoredPosition = m_Target + left;
        }
        return;
    }
    if (m_Velocity == Vec2(0.0f)) return;
    // Coasting: the speed falls by decelerationRate each second; the
    // distance is the exact integral of that over the frame.
    float rate = std::clamp(decelerationRate, 1e-4f, 0.9999f);
    float keep = std::pow(rate, dt);
    // At rate 0.1 and speed 1000, one second covers 1000 * (0.1 - 1) / ln 0.1, about 391, and
    // leaves a speed of 100, however many frames it is split into.
    Vec2 at = c->anchoredPosition + m_Velocity * (keep - 1.0f) / std::log(rate);
    m_Velocity *= keep;
    Vec2 lo, hi;
    Bounds(lo, hi);
    Vec2 inside = glm::clamp(at, lo, hi);
    // The step may end past a bound; the content is left there for this frame and eased back by
    // SettleTo.
    c->anchoredPosition = at;
    if (inside != at)
        SettleTo(inside);
    else if (glm::length(m_Velocity) < 1.0f)
        m_Velocity = Vec2(0.0f);
}

void ScrollView::OnDisable() {
    m_Owner.Clear();
    m_Dragging = false;
    // A settling movement is finished at once, so the content isn't left halfway to its target.
    if (m_Settling)
        if (RectTransform* c = content.Get()) c->anchoredPosition = m_Target;
    m_Settling = false;
    m_Velocity = Vec2(0.0f);
}
