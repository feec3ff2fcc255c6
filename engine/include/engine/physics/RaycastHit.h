#pragma once
// What a ray or sphere cast hit. The pointers are valid until objects are next
// destroyed (end of frame); keep a Ref<> to hold on longer.
#include "engine/core/Math.h"

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // unit, facing the ray
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider is attached to, if any
    Transform* transform = nullptr;  // of the rigidbody if any, else of the collider (as games expect)
    int triangleIndex = -1;          // mesh colliders only

    GameObject* gameObject() const;  // the collider's object
};
