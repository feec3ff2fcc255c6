#pragma once
// A camera the brain can show. Each frame (after the game's late-frame work)
// it works out where to stand and where to look:
//   body: with a TrackedDolly on the same object it rides that path;
//         otherwise it keeps followOffset (world axes) from the follow
//         target; with neither it stays where its transform is;
//   aim:  it turns so that the look-at target (plus lookAtOffset, led by
//         the target's horizontal speed times lookAhead) sits at
//         screenPosition, turning only once the target leaves the dead zone
//         around that point; with no look-at target it keeps its rotation.
// Smoothing rates are per second: the share of a gap closed in t seconds is
// 1 - e^(-rate * t), the same at any frame rate; 0 snaps. The first update
// after the camera is switched on places it without smoothing.
//
// The live camera is the one of highest priority; among equals the one
// activated (or moved to the top of its priority) last.
#include <cstdint>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class TrackedDolly;

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    float fieldOfView = 60.0f;  // vertical, degrees; the brain gives it to the rendering camera

    Vec3 followOffset{0.0f, 5.0f, -10.0f};
    float followSmoothing = 6.0f;

    Vec3 lookAtOffset{0.0f};
    Vec2 screenPosition{0.5f, 0.5f};  // (0, 0) bottom left, (1, 1) top right
    Vec2 deadZone{0.0f, 0.0f};        // width and height, as shares of the screen
    float aimSmoothing = 0.0f;
    float lookAhead = 0.0f;           // seconds
    float lookAheadSmoothing = 4.0f;  // on the speed estimate

    Transform* Follow() const { return m_Follow.Get(); }
    Transform* LookAt() const { return m_LookAt.Get(); }
    void SetFollow(Transform* target);
    void SetLookAt(Transform* target);

    // First among the cameras of its priority (as if just activated).
    void MoveToTopOfPrioritySubqueue();
    std::uint64_t ActivationStamp() const { return m_ActivationStamp; }
    // True when the brain would choose this camera over `other`.
    bool OutranksOther(const VirtualCamera& other) const;

    // This frame's result (valid once the camera has been updated).
    const CameraState& State() const { return m_State; }
    bool HasState() const { return m_HasState; }

    // The frame's work, called by the camera system with game time.
    void UpdateCamera(float dt);
    // Places the camera now, without smoothing, unless it has been placed
    // since it was switched on.
    void PlaceIfNew();

    // Rotation that puts `target`, seen from `position`, at a screen point
    // (no roll). At the screen's centre it is a plain look rotation.
    static Quat AimRotation(const Vec3& position, const Vec3& target, Vec2 screen, float fieldOfView,
                            float aspect);
    // Where a world point shows on the screen (x, y in [0, 1] when visible;
    // z its depth in front of the camera).
    static Vec3 ScreenPoint(const Vec3& position, const Quat& rotation, const Vec3& world, float fieldOfView,
                            float aspect);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 PlaceBody(const Vec3& current, float dt, bool snap);
    Quat Aim(const Vec3& position, const Quat& current, float dt, bool snap);
    Vec3 LookAheadOffset(const Vec3& target, float dt, bool snap);

    CameraState m_State;
    bool m_HasState = false;
    bool m_NeedsPlacing = true;
    std::uint64_t m_ActivationStamp = 0;
    bool m_HasAimHistory = false;
    Vec3 m_LastAimTarget{0.0f};
    Vec3 m_AimVelocity{0.0f};
};
