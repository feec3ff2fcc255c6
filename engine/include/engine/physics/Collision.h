#pragma once
// What OnCollisionEnter receives. Seen from the receiving object: "other" is the
// object it hit. Pointers are valid for the duration of the callback.
#include <vector>

#include "engine/core/Math.h"

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};        // unit, from the other collider towards this one
    float separation = 0.0f;  // negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's body, or null for static geometry
    GameObject* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;      // the other body's transform if any, else the other collider's
    Vec3 relativeVelocity{0.0f};         // other's velocity minus this one's, at the step of contact
    Vec3 impulse{0.0f};                  // total impulse the solver applied on this side
    std::vector<ContactPoint> contacts;  // up to four (Bullet keeps four per pair)
};
