#pragma once
#include "engine/physics/Collider.h"

// Scene file: {"type":"SphereCollider","radius":0.5}. The radius scales with
// the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius() const { return m_Radius; }
    void SetRadius(float r);

protected:
    Bounds LocalBounds() const override;

private:
    float m_Radius = 0.5f;
};
