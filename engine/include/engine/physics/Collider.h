#pragma once
// Base of the collision shapes. A collider on an object with a Rigidbody (or
// under one, without a Rigidbody of its own in between) is part of that body;
// otherwise it is static geometry that follows its transform when code moves
// it. Trigger colliders report OnTriggerEnter/Stay/Exit instead of colliding.
//
// Shape setters take effect in the physics world before the next query or
// step; so does moving the object's transform.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicMaterial.h"

class Rigidbody;
class PhysicsSystem;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    ~Collider() override;

    virtual ColliderShape shape() const = 0;

    bool isTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    const Vec3& center() const { return m_Center; }  // local to the object
    void SetCenter(const Vec3& c);
    const PhysicMaterial& material() const { return m_Material; }
    void SetMaterial(const PhysicMaterial& m);

    // The body this collider is part of (own object or nearest ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    // World axis-aligned bounds from the shape and the current transform.
    Bounds bounds() const;
    // Nearest point of the collider to p (p itself when inside). Mesh
    // colliders answer with the nearest point of their bounds.
    Vec3 ClosestPoint(const Vec3& p) const;
    // True while the collider is in the physics world.
    bool IsInWorld() const { return m_Slot >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Local (unscaled) bounds of the shape around the object's origin.
    virtual Bounds LocalBounds() const = 0;
    // Call after a change of the shape's size.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    friend class PhysicsScene;
    bool m_IsTrigger = false;
    Vec3 m_Center{0.0f};
    PhysicMaterial m_Material;
    // Physics-side bookkeeping (owned by PhysicsSystem).
    int m_Slot = -1;
    uint32_t m_ShapeRevision = 0;
    PhysicsSystem* m_System = nullptr;
};
