#pragma once
// The floating on-screen stick: placed wherever a finger touches the area,
// the knob follows the finger, and the finger's offset from the stick's
// centre (in canvas reference units, at most m_Distance per axis) feeds the
// virtual axes "Horizontal" and "Vertical". Dragged past the radius, the
// base trails the finger. Released, the axes drop to zero and the stick
// glides back to its resting place.
//
// The stick belongs to the finger that placed it: other fingers touching the
// area (a tap while running, the other thumb resting on the screen) neither
// move it nor release it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "game/flow/IResetState.h"

class RectTransform;

class JoystickArea : public Component, public PointerHandler, public IResetState {
public:
    Ref<RectTransform> m_Joystick;            // the knob
    Ref<RectTransform> m_JoystickBackground;  // the base
    float m_Distance = 100.0f;                // radius, reference units
    Vec2 m_StartPosition{0.0f};
    Vec2 m_StartDragPosition{0.0f};
    bool m_IsPressed = false;
    // Names of the registered virtual axes (empty while disabled).
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;

    static constexpr const char* kHorizontal = "Horizontal";
    static constexpr const char* kVertical = "Vertical";

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    void ResetJoystick();
    void Reset() override;

    // Where an element's pivot sits on the canvas, and placing it there
    // (reference units, origin bottom left), whatever its anchors.
    static Vec2 CanvasPosition(const RectTransform& rt);
    static void SetCanvasPosition(RectTransform& rt, Vec2 p);

    // The pointer that holds the stick (meaningful while m_IsPressed).
    int PressingPointer() const { return m_PointerId; }

private:
    void Release();
    void SetAxes(float h, float v);
    bool IsPressingPointer(const PointerEventData& e) const {
        return m_IsPressed && e.pointerId == m_PointerId;
    }

    int m_PointerId = 0;
};
