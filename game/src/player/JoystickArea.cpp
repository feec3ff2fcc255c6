/*
 * Turns a finger on a screen area into two virtual input axes. A press moves knob and background
 * under the finger, a drag writes the finger's offset from the drag origin as axis values, and a
 * release zeroes them and lets OnFrame ease both pieces home. While one pointer holds the stick,
 * presses by others are ignored. The axis names are set in OnEnable and cleared in OnDisable, and
 * SetAxes skips an axis without a name.
 */
#include "game/player/JoystickArea.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/RespawnManager.h"

HH_COMPONENT(JoystickArea)
    .Field("m_Joystick", &JoystickArea::m_Joystick)
    .Field("m_JoystickBackground", &JoystickArea::m_JoystickBackground)
    .Field("m_Distance", &JoystickArea::m_Distance);

namespace {
// The point that anchoredPosition counts from: the pivot's place between the anchors. In a parent
// spanning 0 to 1000, anchors 0.2 and 0.6 with pivot 0.5 give 200 + 400 * 0.5 = 400.
Vec2 AnchorReference(const RectTransform& rt) {
    UiRect parent = rt.ParentRect();
    Vec2 aMin = parent.min + parent.Size() * rt.anchorMin;
    Vec2 aMax = parent.min + parent.Size() * rt.anchorMax;
    return aMin + (aMax - aMin) * rt.pivot;
}
}  // namespace

Vec2 JoystickArea::CanvasPosition(const RectTransform& rt) { return AnchorReference(rt) + rt.anchoredPosition; }

void JoystickArea::SetCanvasPosition(RectTransform& rt, Vec2 p) { rt.anchoredPosition = p - AnchorReference(rt); }

void JoystickArea::OnStart() {
    if (RectTransform* knob = m_Joystick.Get()) m_StartPosition = knob->anchoredPosition;
    if (RespawnManager* registry = RespawnManager::GetInstance()) registry->AddObject(this);
}

void JoystickArea::OnEnable() {
    m_HorizontalVirtualAxis = kHorizontal;
    m_VerticalVirtualAxis = kVertical;
    SetAxes(0.0f, 0.0f);
    // A full key press or gamepad tilt steers like the stick pulled all the way.
    Input::SetStickDeflection(m_Distance);
}

void JoystickArea::OnDisable() {
    // The input layer has no removal; a zero virtual value hands the axes
    // back to the devices, which is what removing them means to a reader.
    SetAxes(0.0f, 0.0f);
    m_IsPressed = false;
    // Cleared after the zeroes are written; the other order would leave the last tilt in the input
    // layer.
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
}

void JoystickArea::SetAxes(float h, float v) {
    if (!m_HorizontalVirtualAxis.empty()) Input::SetAxis(m_HorizontalVirtualAxis, h);
    if (!m_VerticalVirtualAxis.empty()) Input::SetAxis(m_VerticalVirtualAxis, v);
}

namespace {
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void JoystickArea::OnPointerDown(const PointerEventData& e) {
    if (m_IsPressed && e.pointerId != m_PointerId) return;  // another finger has the stick
    Vec2 p = e.ReferencePosition();
    // A NaN or infinite position would stay in the rects and be carried on by the easing in
    // OnFrame.
    if (!Finite(p)) return;
    m_StartDragPosition = p;
    if (RectTransform* knob = m_Joystick.Get()) SetCanvasPosition(*knob, p);
    if (RectTransform* base = m_JoystickBackground.Get()) SetCanvasPosition(*base, p);
    m_IsPressed = true;
    m_PointerId = e.pointerId;
}

void JoystickArea::OnDrag(const PointerEventData& e) {
    if (!IsPressingPointer(e)) return;
    Vec2 p = e.ReferencePosition();
    if (!Finite(p)) return;
    if (RectTransform* knob = m_Joystick.Get()) SetCanvasPosition(*knob, p);
    Vec2 offset = p - m_StartDragPosition;
    float length = glm::length(offset);
    if (length > m_Distance) {
        // The background trails the finger by the part beyond m_Distance: with 100 and an offset
        // of (150, 0) it moves by (50, 0), and the horizontal axis then reads 100.
        Vec2 overflow = offset - offset / length * m_Distance;
        if (RectTransform* base = m_JoystickBackground.Get()) {
            base->anchoredPosition += overflow;
            m_StartDragPosition = CanvasPosition(*base);
        } else {
            m_StartDragPosition += overflow;
        }
    }
    // The values are lengths up to about m_Distance, not -1 to 1, which is why OnEnable passes
    // that length on for keys and gamepads.
    SetAxes(p.x - m_StartDragPosition.x, p.y - m_StartDragPosition.y);
}

void JoystickArea::OnPointerUp(const PointerEventData& e) {
    if (IsPressingPointer(e)) Release();
}
void JoystickArea::ResetJoystick() { Release(); }
void JoystickArea::Reset() { Release(); }

void JoystickArea::Release() {
    m_IsPressed = false;
    SetAxes(0.0f, 0.0f);
}

void JoystickArea::OnFrame() {
    if (m_IsPressed) return;
    RectTransform* knob = m_Joystick.Get();
    RectTransform* base = m_JoystickBackground.Get();
    // At 60 frames a second the knob closes 0.2 of its gap per frame and the background about
    // 0.067, so the knob catches up while both drift home.
    if (knob && base)
        knob->anchoredPosition = math::Lerp(knob->anchoredPosition, base->anchoredPosition, Time::deltaTime() * 12.0f);
    if (base) base->anchoredPosition = math::Lerp(base->anchoredPosition, m_StartPosition, Time::deltaTime() * 4.0f);
}
