#pragma once
#include "engine/physics/Collider.h"

// Scene file: {"type":"CapsuleCollider","radius":0.5,"height":2,"direction":1}.
// height is the full length, caps included (never less than 2 * radius);
// direction is the axis it lies along: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float radius() const { return m_Radius; }
    void SetRadius(float r);
    float height() const { return m_Height; }
    void SetHeight(float h);
    int direction() const { return m_Direction; }
    void SetDirection(int axis);  // clamped to 0..2

protected:
    Bounds LocalBounds() const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};
