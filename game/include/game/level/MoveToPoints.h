#pragma once
// Moves its object along a list of way-points, pausing `delay` seconds at
// each, in one of three orders. The object's tag picks how it moves:
//
//  - tagged "Enemy": it walks through its CharacterMotor (taken when
//    created), pushed towards the current way-point every frame with the
//    motor's own acceleration, stop distance and vertical setting. An enemy
//    that also runs EnemyAI gets both components' motor calls in one frame.
//  - anything else (platforms, logs, scenery): it is made a kinematic body
//    without gravity, with interpolation, and slid every physics step
//    `speed` units a second straight at the current way-point (the step may
//    overshoot it a little; arrival is still seen within 0.3 units).
//
// A way-point counts as reached when the object (all three axes) is less
// than 0.3 units from it; the mover then waits until game time is past the
// arrival time plus `delay` and picks the next one by `movementType`:
//   PlayOnce  i + 1; past the last it switches itself off (enabled = false)
//             and stays where it is.
//   Loop      i + 1, or 0 after the last.
//   PingPong  back from the last (forward cleared), on from 0 (forward set),
//             else on in the current direction. With a single way-point it
//             stays on that one (the index never leaves the list).
//
// With m_ActivateOnTrigger it stands still until the player (an object
// carrying PlayerMove) enters one of its trigger volumes (a trigger collider
// on its object or on a child without a body of its own).
//
// It registers with the level's RespawnManager when created. Reset() puts it
// back at its start position and first way-point and, when it waits for the
// player, makes it wait again; `arrived` and `forward` keep their values, and
// a PlayOnce mover that has switched itself off stays off.
//
// Platform components read IsForwad(), IsArrived(), GetSpeed() and
// IsActivated(). With --gizmos it draws a cyan sphere of radius 0.7 at each
// way-point of its list and at each object below it tagged "Waypoint".
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/IResetState.h"

class CharacterMotor;
class Collider;
class Rigidbody;
class Transform;

class MoveToPoints : public Component, public IResetState {
public:
    enum class type { PlayOnce = 0, Loop = 1, PingPong = 2 };

    static constexpr float kArrivalDistance = 0.3f;
    static constexpr float kGizmoRadius = 0.7f;

    bool m_ActivateOnTrigger = false;
    float speed = 0.0f;  // units/s, non-enemy movers only
    float delay = 0.0f;  // seconds at each way-point
    type movementType = type::PlayOnce;
    std::vector<Ref<Transform>> waypoints;
    bool m_Activated = false;
    int currentWp = 0;
    float arrivalTime = 0.0f;  // game time of the last arrival
    bool forward = true;
    bool arrived = false;
    Ref<CharacterMotor> characterMotor;  // enemies only
    Ref<Rigidbody> rigid;
    Vec3 m_StartPosition{0.0f};

    bool IsForwad() const { return forward; }
    bool IsArrived() const { return arrived; }
    float GetSpeed() const { return speed; }
    bool IsActivated() const { return m_Activated; }

    void Reset() override;
    // Advances currentWp by movementType (see above).
    void GetNextWP();

    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool IsEnemy() const;
    // The way-point being approached, or null when the index is outside the
    // list (a PlayOnce mover past its last) or its object is gone.
    Transform* CurrentWaypoint() const;
    void DrawGizmos() const;
};
