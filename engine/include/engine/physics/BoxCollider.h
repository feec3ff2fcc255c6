#pragma once
#include "engine/physics/Collider.h"

// Scene file: {"type":"BoxCollider","center":[0,0.5,0],"size":[10,1,10],"isTrigger":false}
class BoxCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    const Vec3& size() const { return m_Size; }
    void SetSize(const Vec3& s);  // negative components are taken as their absolute value

protected:
    Bounds LocalBounds() const override;

private:
    Vec3 m_Size{1.0f};
};
