/*
 * Works out one virtual camera's pose and keeps it in m_State for the brain to read. UpdateCamera
 * places the body first, on a dolly or at an offset from the follow target, and then aims from
 * that new place. The transform is read as well as written, so it carries the smoothing from one
 * frame to the next. m_NeedsPlacing, set on enable, makes the next update jump into place without
 * smoothing.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/TrackedDolly.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"

HH_COMPONENT(VirtualCamera)
    .Field("priority", &VirtualCamera::priority)
    .Field("m_Follow", &VirtualCamera::m_Follow)
    .Field("m_LookAt", &VirtualCamera::m_LookAt)
    .Field("fieldOfView", &VirtualCamera::fieldOfView)
    .Field("followOffset", &VirtualCamera::followOffset)
    .Field("followSmoothing", &VirtualCamera::followSmoothing)
    .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
    .Field("screenPosition", &VirtualCamera::screenPosition)
    .Field("deadZone", &VirtualCamera::deadZone)
    .Field("aimSmoothing", &VirtualCamera::aimSmoothing)
    .Field("lookAhead", &VirtualCamera::lookAhead)
    .Field("lookAheadSmoothing", &VirtualCamera::lookAheadSmoothing);

namespace {
// Faster than anything walks or falls: the target was moved (a teleport), so
// leading it by that speed would throw the aim across the level.
constexpr float kWarpSpeed = 50.0f;
}  // namespace

void VirtualCamera::SetFollow(Transform* target) { m_Follow = target; }

void VirtualCamera::SetLookAt(Transform* target) {
    // Without this the step from the old target to the new one would be read as speed by the
    // look-ahead.
    if (m_LookAt.Get() != target) m_HasAimHistory = false;
    m_LookAt = target;
}

// A fresh stamp only wins among cameras of equal priority; a higher priority still goes first.
void VirtualCamera::MoveToTopOfPrioritySubqueue() {
    if (auto* s = CameraSystem::Current()) m_ActivationStamp = s->NextActivationStamp();
}

bool VirtualCamera::OutranksOther(const VirtualCamera& other) const {
    if (priority != other.priority) return priority > other.priority;
    return m_ActivationStamp > other.m_ActivationStamp;
}

void VirtualCamera::OnEnable() {
    // A camera switched on again jumps to its place instead of gliding there from where it was
    // left.
    m_NeedsPlacing = true;
    m_HasAimHistory = false;
    if (auto* s = CameraSystem::Current()) {
        // The camera enabled last gets the newest stamp and so wins among equal priorities.
        m_ActivationStamp = s->NextActivationStamp();
        s->Add(this);
    }
}

void VirtualCamera::OnDisable() {
    if (auto* s = CameraSystem::Current()) s->Remove(this);
}

void VirtualCamera::OnStart() { PlaceIfNew(); }

// May be called from several places: the first update clears the flag, so later calls do nothing
// until the camera is enabled again. A time step of 0 will do because a snap uses no damping.
void VirtualCamera::PlaceIfNew() {
    if (m_NeedsPlacing) UpdateCamera(0.0f);
}

void VirtualCamera::UpdateCamera(float dt) {
    const bool snap = m_NeedsPlacing;
    Transform& t = transform();
    // Start from where the object is, so a camera moved by hand or placed in
    // the scene is honoured.
    const Vec3 position = PlaceBody(t.position(), dt, snap);
    // Aims from the new position; using the transform's old one would leave the aim a frame behind
    // the body.
    const Quat rotation = Aim(position, t.rotation(), dt, snap);
    m_State.position = position;
    m_State.rotation = rotation;
    m_State.fieldOfView = fieldOfView;
    t.SetPositionAndRotation(position, rotation);
    m_HasState = true;
    m_NeedsPlacing = false;
}

Vec3 VirtualCamera::PlaceBody(const Vec3& current, float dt, bool snap) {
    // An enabled dolly takes over the placing completely, so followOffset and followSmoothing have
    // no effect then.
    if (TrackedDolly* dolly = gameObject()->GetComponent<TrackedDolly>(); dolly && dolly->enabled())
        return dolly->Place(Follow(), dt, snap);
    Transform* follow = Follow();
    if (!follow) return current;
    const Vec3 wanted = follow->position() + followOffset;
    if (snap || followSmoothing <= 0.0f) return wanted;
    // Closes a share of the remaining gap: a factor of 0.25 on a gap of 10 units moves 2.5.
    return current + (wanted - current) * DampFactor(followSmoothing, dt);
}

Quat VirtualCamera::Aim(const Vec3& position, const Quat& current, float dt, bool snap) {
    Transform* lookAt = LookAt();
    if (!lookAt) {
        m_HasAimHistory = false;
        return current;
    }
    Vec3 target = lookAt->position() + lookAtOffset;
    if (lookAhead > 0.0f) target += LookAheadOffset(lookAt->position(), dt, snap);
    // A target at the camera's own place gives no direction. Written as a negation so that NaN
    // also ends here.
    if (!(math::Magnitude(target - position) > 1e-4f)) return current;

    const float aspect = Screen::Aspect();
    Vec2 wanted = screenPosition;
    // Skipped on a snap, so a newly placed camera puts the target exactly at screenPosition.
    if (!snap && (deadZone.x > 0.0f || deadZone.y > 0.0f)) {
        // Inside the dead zone the target may wander without the camera turning.
        const Vec3 seen = ScreenPoint(position, current, target, fieldOfView, aspect);
        if (seen.z > 1e-4f) {
            const Vec2 half = deadZone * 0.5f;
            // Outside the zone the target is brought only to the nearest edge: with the centre at
            // 0.5 and a width of 0.2, one seen at 0.75 is aimed to 0.6.
            wanted.x = math::Clamp(seen.x, screenPosition.x - half.x, screenPosition.x + half.x);
            wanted.y = math::Clamp(seen.y, screenPosition.y - half.y, screenPosition.y + half.y);
            if (wanted.x == seen.x && wanted.y == seen.y) return current;
        }
    }
    const Quat aimed = AimRotation(position, target, wanted, fieldOfView, aspect);
    if (snap || aimSmoothing <= 0.0f) return aimed;
    return math::Slerp(current, aimed, DampFactor(aimSmoothing, dt));
}

Vec3 VirtualCamera::LookAheadOffset(const Vec3& target, float dt, bool snap) {
    // The first call has nothing to compare with, so it only records the target and leads by
    // nothing.
    if (snap || !m_HasAimHistory) {
        m_HasAimHistory = true;
        m_LastAimTarget = target;
        m_AimVelocity = Vec3(0.0f);
        return Vec3(0.0f);
    }
    // With no time passed the last position is kept too, so the next real step measures the whole
    // move.
    if (dt > 0.0f) {
        const Vec3 raw = (target - m_LastAimTarget) / dt;
        m_LastAimTarget = target;
        // A move of 3 units in 0.02 s reads as 150 and resets the speed. The last position is
        // already updated, so the next frame measures normally.
        if (math::Magnitude(raw) > kWarpSpeed)
            m_AimVelocity = Vec3(0.0f);
        else
            m_AimVelocity += (raw - m_AimVelocity) * DampFactor(lookAheadSmoothing, dt);
    }
    // Level ground ahead, not the sky above a jump.
    return Vec3(m_AimVelocity.x, 0.0f, m_AimVelocity.z) * lookAhead;
}

// Finds the rotation that shows the target at a given screen point, where 0.5, 0.5 is the centre.
// It is built from pitch and heading alone, so the camera never rolls.
Quat VirtualCamera::AimRotation(const Vec3& position, const Vec3& target, Vec2 screen, float fov,
                                float aspect) {
    const Vec3 toTarget = target - position;
    if (screen.x == 0.5f && screen.y == 0.5f) return math::LookRotation(toTarget, kUp);
    const Vec3 d = math::Normalized(toTarget);
    if (d == kVec3Zero) return kQuatIdentity;
    // The ray through the screen point, in the camera's own frame.
    const float tanHalf = std::tan(fov * 0.5f * kDeg2Rad);
    // With a field of view of 90 degrees, tanHalf is 1; at aspect 2 the point (0.75, 0.5) gives
    // the ray (1, 0, 1) before normalizing.
    const Vec3 r = math::Normalized(
        Vec3((2.0f * screen.x - 1.0f) * tanHalf * aspect, (2.0f * screen.y - 1.0f) * tanHalf, 1.0f));
    // Pitch first: tilting r about the camera's x axis by theta must give it
    // the target's height, r.y cos(theta) - r.z sin(theta) = d.y.
    const float reach = std::sqrt(r.y * r.y + r.z * r.z);
    const float phi = std::atan2(r.z, r.y);
    // The equation above equals reach * cos(theta + phi) = d.y. For the ray (0, 0, 1) and d.y =
    // 0.5 that is 60 - 90 = -30 degrees, a tilt upwards. The clamp covers targets too steep for
    // this screen point, where acos would give NaN.
    const float theta = std::acos(math::Clamp(d.y / reach, -1.0f, 1.0f)) - phi;
    // Then heading: turn the tilted ray onto the target's heading.
    const float tiltedZ = r.y * std::sin(theta) + r.z * std::cos(theta);
    const float psi = std::atan2(d.x, d.z) - std::atan2(r.x, tiltedZ);
    // The right-hand factor acts first: pitch about the camera's x axis, then heading about the
    // world's up.
    return glm::angleAxis(psi, kUp) * glm::angleAxis(theta, kRight);
}

Vec3 VirtualCamera::ScreenPoint(const Vec3& position, const Quat& rotation, const Vec3& world, float fov,
                                float aspect) {
    const Vec3 local = glm::inverse(rotation) * (world - position);
    // Behind the camera there is no screen point, so the centre is returned with the depth;
    // callers must test z before using x and y, as Aim does.
    if (!(local.z > 1e-6f)) return Vec3(0.5f, 0.5f, local.z);
    const float tanHalf = std::tan(fov * 0.5f * kDeg2Rad);
    // Undoes the ray of AimRotation: at 90 degrees and aspect 2, the local point (1, 0, 1) gives x
    // = 0.5 + 0.5 / 2 = 0.75.
    return Vec3(0.5f + 0.5f * local.x / (local.z * tanHalf * aspect),
                0.5f + 0.5f * local.y / (local.z * tanHalf), local.z);
}
