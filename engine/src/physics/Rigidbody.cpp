/*
 * The component side of a rigid body. Once it has a system and a slot, its calls go to the scene
 * under that slot. Until then velocities are kept in members, moves go straight to the transform,
 * and forces and sleep calls do nothing. OnEnable finds the system and enters the body; OnDisable
 * disables it, and OnDestroy or the destructor gives it up. The registration at the end binds the
 * settings to JSON, with constraints and interpolation readable by name or by number.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "PhysicsScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

// Covers a component deleted while it still holds a slot.
Rigidbody::~Rigidbody() {
    if (m_System && m_Slot >= 0) m_System->World().DestroyBody(*this);
}

namespace {
bool InWorld(PhysicsSystem* s, int slot) { return s && slot >= 0; }

// Frozen axes never carry velocity, whoever sets it.
Vec3 Mask(const Vec3& v, RigidbodyConstraints c, bool rotation) {
    Vec3 out = v;
    for (int i = 0; i < 3; ++i) {
        // Position axes use bits 1 to 3 and rotation axes bits 4 to 6, so rotation about z is 1 <<
        // 6, or 64.
        auto bit = RigidbodyConstraints(1u << ((rotation ? 4 : 1) + i));
        if (HasConstraint(c, bit)) out[i] = 0.0f;
    }
    return out;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    return InWorld(m_System, m_Slot) ? m_System->World().Velocity(m_Slot) : m_Velocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    // Masked before the branch, so the stored velocity obeys the constraints as well as the
    // scene's.
    Vec3 masked = Mask(v, constraints, false);
    if (InWorld(m_System, m_Slot))
        m_System->World().SetVelocity(m_Slot, masked);
    else
        m_Velocity = masked;
}

Vec3 Rigidbody::angularVelocity() const {
    return InWorld(m_System, m_Slot) ? m_System->World().AngularVelocity(m_Slot) : m_AngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    Vec3 masked = Mask(w, constraints, true);
    if (InWorld(m_System, m_Slot))
        m_System->World().SetAngularVelocity(m_Slot, masked);
    else
        m_AngularVelocity = masked;
}

// Without a slot the force is dropped, not saved for later. The last argument tells the scene
// whether the vector is a force or a torque.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (InWorld(m_System, m_Slot)) m_System->World().AddForce(m_Slot, force, int(mode), false);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (InWorld(m_System, m_Slot)) m_System->World().AddForce(m_Slot, torque, int(mode), true);
}

// In the scene the target is applied by the next Step; outside it the transform changes at once.
void Rigidbody::MovePosition(const Vec3& p) {
    if (InWorld(m_System, m_Slot))
        m_System->World().MovePosition(m_Slot, p);
    else
        transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (InWorld(m_System, m_Slot))
        m_System->World().MoveRotation(m_Slot, q);
    else
        transform().SetRotation(q);
}

void Rigidbody::WakeUp() {
    if (InWorld(m_System, m_Slot)) m_System->World().WakeUp(m_Slot);
}

void Rigidbody::Sleep() {
    if (InWorld(m_System, m_Slot)) m_System->World().Sleep(m_Slot);
}

// A body without a slot counts as awake.
bool Rigidbody::IsSleeping() const {
    return InWorld(m_System, m_Slot) && m_System->World().IsSleeping(m_Slot);
}

// The scene is asked first because the transform may hold a pose blended for display. If it has no
// pose to give, the transform answers.
Vec3 Rigidbody::position() const {
    Vec3 p;
    Quat q;
    if (InWorld(m_System, m_Slot) && m_System->World().Pose(m_Slot, p, q)) return p;
    return transform().position();
}

Quat Rigidbody::rotation() const {
    Vec3 p;
    Quat q;
    if (InWorld(m_System, m_Slot) && m_System->World().Pose(m_Slot, p, q)) return q;
    return transform().rotation();
}

void Rigidbody::OnEnable() {
    // The system is looked up once and then kept. If there is none yet, the body stays out and the
    // next enable tries again.
    if (!m_System) m_System = PhysicsSystem::Current();
    if (m_System) m_System->World().EnableBody(*this);
}

void Rigidbody::OnDisable() {
    if (InWorld(m_System, m_Slot)) m_System->World().DisableBody(*this);
}

void Rigidbody::OnDestroy() {
    if (InWorld(m_System, m_Slot)) m_System->World().DestroyBody(*this);
}

namespace {
const char* const kConstraintNames[] = {"FreezePositionX", "FreezePositionY", "FreezePositionZ",
                                        "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"};

// Takes a bit mask, one name or a list of names. "FreezePositionX" with "FreezeRotationZ" gives 2
// | 64, the same as the number 66.
RigidbodyConstraints ReadConstraints(const Json& j) {
    if (j.is_number_integer()) {
        uint32_t v = reflect::As<unsigned>(j);
        // A bit outside FreezeAll is refused rather than silently carried along.
        if (v & ~uint32_t(RigidbodyConstraints::FreezeAll))
            throw nlohmann::json::out_of_range::create(401, "unknown constraint bits", &j);
        return RigidbodyConstraints(v);
    }
    auto one = [](const std::string& name, const Json& where) {
        if (name == "None") return RigidbodyConstraints::None;
        if (name == "FreezePosition") return RigidbodyConstraints::FreezePosition;
        if (name == "FreezeRotation") return RigidbodyConstraints::FreezeRotation;
        if (name == "FreezeAll") return RigidbodyConstraints::FreezeAll;
        // The order of kConstraintNames sets the bits: index i stands for bit i + 1, matching
        // Mask.
        for (int i = 0; i < 6; ++i)
            if (name == kConstraintNames[i]) return RigidbodyConstraints(1u << (i + 1));
        throw nlohmann::json::type_error::create(302, "unknown constraint '" + name + "'", &where);
    };
    if (j.is_string()) return one(j.get<std::string>(), j);
    if (!j.is_array())
        throw nlohmann::json::type_error::create(302, "constraints are a number or a list of names", &j);
    // An empty list means no constraints, and repeated names do no harm because the bits are
    // combined with or.
    RigidbodyConstraints c = RigidbodyConstraints::None;
    for (const Json& e : j) c = c | one(e.get<std::string>(), e);
    return c;
}
}  // namespace

// Constraints are written as a number and interpolation as a name; the readers accept both forms.
HH_COMPONENT(Rigidbody)
    .Field("mass", &Rigidbody::mass)
    .Field("drag", &Rigidbody::drag)
    .Field("angularDrag", &Rigidbody::angularDrag)
    .Field("useGravity", &Rigidbody::useGravity)
    .Field("isKinematic", &Rigidbody::isKinematic)
    .Property(
        "interpolation",
        [](Rigidbody& rb, const Json& j) {
            if (j.is_string()) {
                std::string s = j.get<std::string>();
                if (s == "None")
                    rb.interpolation = RigidbodyInterpolation::None;
                else if (s == "Interpolate")
                    rb.interpolation = RigidbodyInterpolation::Interpolate;
                else
                    throw nlohmann::json::type_error::create(302, "interpolation is None or Interpolate", &j);
            } else {
                int v = reflect::As<int>(j);
                // Checked before the cast, which would accept any int.
                if (v < 0 || v > 1)
                    throw nlohmann::json::out_of_range::create(401, "interpolation is 0 or 1", &j);
                rb.interpolation = RigidbodyInterpolation(v);
            }
        },
        [](const Rigidbody& rb) {
            return Json(rb.interpolation == RigidbodyInterpolation::Interpolate ? "Interpolate" : "None");
        })
    .Property(
        "constraints", [](Rigidbody& rb, const Json& j) { rb.constraints = ReadConstraints(j); },
        [](const Rigidbody& rb) { return Json(uint32_t(rb.constraints)); });
