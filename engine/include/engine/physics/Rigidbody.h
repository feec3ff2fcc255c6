#pragma once
// A simulated body. Its colliders are those on its object and on children
// without a Rigidbody of their own.
//
// Pushes (AddForce in any mode, AddTorque) take effect at the next physics
// step: velocity() read before that step does not include them. SetVelocity
// takes effect at once. Several pushes before a step add up.
//
// Public fields may be changed at any time; the physics world picks the
// changes up at the next step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PhysicsSystem;

enum class ForceMode {
    Force = 0,           // mass-dependent, acts over the step (N)
    Impulse = 1,         // mass-dependent, at once (N s)
    VelocityChange = 2,  // added to the velocity whatever the mass
    Acceleration = 3,    // acts over the step whatever the mass
};

enum class RigidbodyInterpolation {
    None = 0,
    Interpolate = 1,  // the transform shows the pose between the last two steps
};

// Bit values as scene files write them (a number, or a list of names).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (uint32_t(set) & uint32_t(c)) == uint32_t(c) && uint32_t(c) != 0;
}

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;          // kg; values <= 0 are taken as 0.0001
    float drag = 0.0f;          // 1/s: each step the velocity shrinks by 1 / (1 + drag * dt)
    float angularDrag = 0.05f;  // same rule for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // moved only by MovePosition/MoveRotation or its transform
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel there during the next step (pushing what they
    // meet, with the matching velocity); dynamic bodies are placed there.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    // The body's pose as of the last physics step (the transform may show an
    // interpolated pose).
    Vec3 position() const;
    Quat rotation() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class PhysicsScene;
    int m_Slot = -1;
    PhysicsSystem* m_System = nullptr;
    // Kept while the body is out of the world, so velocity reads stay sensible.
    Vec3 m_Velocity{0.0f};
    Vec3 m_AngularVelocity{0.0f};
};
