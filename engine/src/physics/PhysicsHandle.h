#pragma once
// What a Bullet object carries back to its component: a slot and the slot's
// generation. A slot is reused only with a new generation, so a stale handle
// (a pair recorded before its collider went away) resolves to nothing rather
// than to someone else's component.
#include <cstdint>

struct PhysicsHandle {
    int slot = -1;
    uint32_t generation = 0;
    bool valid() const { return slot >= 0; }
    bool operator==(const PhysicsHandle&) const = default;
};

// Bullet user-index layout on collision objects and compound child shapes.
enum class PhysicsObjectKind : int { Collider = 1, Body = 2 };
