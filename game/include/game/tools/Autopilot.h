#pragma once
// Plays the loaded level along its AutopilotRoute (hatheist --autopilot),
// with nothing but the inputs a child gives: the stick, as the device axes
// "Horizontal" and "Vertical" relative to the camera's heading, and presses
// of "Jump", through the Input facade as an input script does. It reads the
// world as a player sees it (where the hero, the camera, the raccoons and
// the platforms are, how fast the hero goes, whether it is on the ground,
// whether a raccoon is still up) and never moves anything or tells any part
// of the game what to do.
//
// Install Poll() as an input poller: it runs at the start of every frame,
// before that frame's input is built, so what it decides counts in the same
// frame. Runs with the same frame time give the same inputs, frame for frame.
//
// It plays only the route of the active scene and keeps its hands off the
// controls everywhere else (menus, the intro, a level without a route), so
// an input script can tap through those in the same run; the script should
// leave the stick and the jump button alone while the autopilot plays.
//
// A route that no longer fits the level (a point not reached within the
// route's m_Timeout) is given up with one warning; the stick is let go and
// the report says where it stopped. A new route (the level restarted or
// another one opened) starts from its first point.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class AutopilotPoint;
class AutopilotRoute;
class Transform;

struct AutopilotReport {
    int routePoints = 0;
    int reached = 0;
    bool finished = false;
    double finishTime = 0.0;  // game time the last point was done, when finished
    std::string gaveUpAt;     // the point it stopped at, when it gave up
};

class Autopilot {
public:
    // Raccoon jumps per point before the autopilot leaves that raccoon be.
    static constexpr int kStompTries = 3;
    // Longest time it waits for the hero to come down after a jump.
    static constexpr float kAirTimeout = 3.0f;
    // Running into a step or a low wall: the stick is pushed all the way,
    // the hero is on the ground and hardly moves (slower than kBlockedSpeed
    // for kBlockedTime seconds). A child presses Jump then, and so does the
    // autopilot.
    static constexpr float kBlockedSpeed = 1.0f;
    static constexpr float kBlockedTime = 0.2f;
    // Walking up to a raccoon, it lets go of the stick once in jumping
    // distance and jumps when the hero has slowed to this (a running jump
    // would carry it far past the raccoon).
    static constexpr float kStompRunUp = 2.5f;

    void Poll();
    const AutopilotReport& Report() const { return m_Report; }

private:
    enum class Phase { Travel, Hold, StompWait, StompApproach, StompAir, Done };

    void Begin(AutopilotRoute* route);
    void NextPoint(double now);
    // One decision for the current point; true when the phase changed and
    // the point (or the next one) should be looked at again this frame.
    bool Step(AutopilotPoint& point, const Vec3& hero, bool grounded, double now);
    void Steer(const Vec3& hero, const Vec3& target);
    // In the air over a raccoon: pushes the stick so that the hero comes
    // down on `target` (its top at `top`): towards the speed that would
    // carry it there by the time it falls to that height, and lets go when
    // it is moving so already.
    void AimFall(const Vec3& hero, const Vec3& velocity, const Vec3& target, float top);
    // Stick (device axes) for a direction across the ground in the world.
    void SteerAlong(Vec3 direction);
    // Jumps when steering has been blocked for a while (see kBlockedTime).
    void JumpWhenBlocked(const Vec3& hero, bool grounded, double now);
    void Release();
    void SetStick(float horizontal, float vertical);
    void PressJump();

    Ref<AutopilotRoute> m_Route;
    std::vector<Ref<AutopilotPoint>> m_Points;
    Ref<Transform> m_Camera;
    std::size_t m_Index = 0;
    Phase m_Phase = Phase::Done;
    double m_PointStart = 0.0;  // game time the current point became current
    double m_ArrivedAt = 0.0;   // game time it was reached
    double m_JumpedAt = 0.0;
    int m_Tries = 0;
    bool m_LeftGround = false;
    bool m_FullStick = false;  // the last Steer pushed the stick all the way
    Vec3 m_LastHero{0.0f};
    Vec3 m_HeroVelocity{0.0f};
    float m_HeroHalfHeight = 1.0f;  // from the hero's middle to its feet
    double m_LastPoll = -1.0;
    double m_BlockedSince = -1.0;
    float m_Horizontal = 0.0f, m_Vertical = 0.0f;
    AutopilotReport m_Report;
};
