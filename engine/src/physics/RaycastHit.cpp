/*
 * Finds a hit's game object through its collider, null without one.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
