#include "game/tools/Autopilot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/AutopilotPoint.h"
#include "game/level/AutopilotRoute.h"
#include "game/player/Health.h"
#include "game/player/PlayerMove.h"

namespace {
float Horizontal(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the raccoon a point names is still to be beaten: present, active
// and not dead. An object without a Health (a marked spot where a raccoon
// is still to be placed) has nothing to beat.
bool StillStanding(Transform* target) {
    if (!target) return false;
    GameObject* go = target->gameObject();
    if (!go->activeInHierarchy()) return false;
    Health* health = go->GetComponent<Health>();
    return health && !health->IsDead();
}

// The height of the raccoon's top: where the hero's feet land on it.
float TopOf(Transform* target) {
    if (Collider* c = target->gameObject()->GetComponent<Collider>()) return c->bounds().max().y;
    return target->position().y;
}
}  // namespace

void Autopilot::Begin(AutopilotRoute* route) {
    m_Route = route;
    m_Points.clear();
    for (AutopilotPoint* p : route->Points()) m_Points.push_back(p);
    GameObject* cam = FindWithTag("MainCamera");
    if (!cam) cam = FindGameObject("Main Camera");
    m_Camera = cam ? &cam->transform : nullptr;
    m_Report = AutopilotReport{};
    m_Report.routePoints = static_cast<int>(m_Points.size());
    m_Index = 0;
    m_Phase = m_Points.empty() ? Phase::Done : Phase::Travel;
    m_Report.finished = m_Points.empty();
    m_PointStart = Time::time();
    m_Tries = 0;
    m_LastPoll = -1.0;
    m_BlockedSince = -1.0;
    Release();
}

void Autopilot::NextPoint(double now) {
    ++m_Index;
    m_Tries = 0;
    m_PointStart = now;
    if (m_Index >= m_Points.size()) {
        m_Phase = Phase::Done;
        m_Report.finished = true;
        m_Report.finishTime = now;
        Release();
        return;
    }
    m_Phase = Phase::Travel;
}

void Autopilot::Poll() {
    AutopilotRoute* route = AutopilotRoute::GetInstance();
    // Only the active scene's route counts: a level's route under an overlay
    // or beside a menu is nobody's to play.
    if (route && route->gameObject()->scene() &&
        route->gameObject()->scene()->name != SceneManager::GetActiveSceneName())
        route = nullptr;
    if (!route) {
        // Menus and overlays have no route: hands off the controls.
        Release();
        return;
    }
    if (route != m_Route.Get()) Begin(route);
    PlayerMove* player = PlayerMove::GetInstance();
    if (m_Phase == Phase::Done || !player) {
        Release();
        return;
    }
    const double now = Time::time();
    if (now - m_PointStart > route->m_Timeout) {
        AutopilotPoint* p = m_Points[m_Index].Get();
        m_Report.gaveUpAt = p ? p->gameObject()->name : std::string("(gone)");
        Log::Warning("Autopilot: gave up at route point " + m_Report.gaveUpAt + " (not done within " +
                     std::to_string(route->m_Timeout) + " s)");
        m_Phase = Phase::Done;
        Release();
        return;
    }
    const Vec3 hero = player->transform().position();
    Rigidbody* body = player->m_RigidBody.Get();
    m_HeroVelocity = body ? body->velocity() : Vec3(0.0f);
    m_HeroHalfHeight = player->m_DistanceFromPivotToGround;
    JumpWhenBlocked(hero, player->grounded, now);
    // A few decisions at most: reaching a point and setting off for the next
    // happen in the same frame, as a child's thumb does.
    for (int guard = 0; guard < 4 && m_Phase != Phase::Done; ++guard) {
        AutopilotPoint* point = m_Points[m_Index].Get();
        if (!point) {
            // A point removed from the level: on to the next.
            NextPoint(now);
            continue;
        }
        if (!Step(*point, hero, player->grounded, now)) break;
    }
}

bool Autopilot::Step(AutopilotPoint& point, const Vec3& hero, bool grounded, double now) {
    Transform* raccoon = point.stompOn.Get();
    switch (m_Phase) {
        case Phase::Travel:
            if (!point.IsReached(hero)) {
                Steer(hero, point.Target());
                return false;
            }
            ++m_Report.reached;
            m_ArrivedAt = now;
            m_Phase = StillStanding(raccoon) ? Phase::StompWait : Phase::Hold;
            return true;
        case Phase::Hold:
            // Standing on a ride means steering back onto it as it moves.
            if (point.follow.Get())
                Steer(hero, point.Target());
            else
                Release();
            if (now - m_ArrivedAt >= point.wait && point.WaitConditionMet()) {
                // Off towards the next point, with a jump if this one says so.
                if (point.jump) PressJump();
                NextPoint(now);
                return true;
            }
            return false;
        case Phase::StompWait:
        case Phase::StompApproach: {
            if (!StillStanding(raccoon)) {
                NextPoint(now);
                return true;
            }
            const Vec3 at = raccoon->position();
            const float speed = std::hypot(m_HeroVelocity.x, m_HeroVelocity.z);
            if (Horizontal(hero, at) <= point.jumpDistance) {
                // Near enough: stand still, then jump up and let the fall do the rest.
                Release();
                if (grounded && speed <= kStompRunUp) {
                    PressJump();
                    m_JumpedAt = now;
                    m_LeftGround = false;
                    m_Phase = Phase::StompAir;
                }
                return false;
            }
            // Let it come; if it does not, go to it.
            if (m_Phase == Phase::StompWait && now - m_ArrivedAt >= point.wait)
                m_Phase = Phase::StompApproach;
            if (m_Phase == Phase::StompApproach)
                Steer(hero, at);
            else
                Release();
            return false;
        }
        case Phase::StompAir: {
            if (raccoon) AimFall(hero, m_HeroVelocity, raccoon->position(), TopOf(raccoon));
            if (!grounded) m_LeftGround = true;
            const bool landed = m_LeftGround && grounded;
            if (!landed && now - m_JumpedAt < kAirTimeout) return false;
            Release();
            if (!StillStanding(raccoon) || ++m_Tries >= kStompTries) {
                NextPoint(now);
                return true;
            }
            m_ArrivedAt = now;
            m_Phase = Phase::StompWait;
            return false;
        }
        case Phase::Done:
            return false;
    }
    return false;
}

void Autopilot::Steer(const Vec3& hero, const Vec3& target) {
    Vec3 d(target.x - hero.x, 0.0f, target.z - hero.z);
    const float len = glm::length(d);
    // A full push while far; nearer than one unit the stick eases off with
    // the distance, so the hero stops on the point instead of running past.
    if (len > 1.0f) d /= len;
    SteerAlong(d);
    m_FullStick = len > 1.0f;
}

void Autopilot::AimFall(const Vec3& hero, const Vec3& velocity, const Vec3& target, float top) {
    // Time until the hero's middle falls to where it stands on the raccoon.
    const float g = std::max(1e-3f, -Physics::gravity().y);
    const float above = hero.y - (top + m_HeroHalfHeight);
    const float vy = velocity.y;
    const float disc = vy * vy + 2.0f * g * std::max(0.0f, above);
    const float fall = std::max(0.1f, (vy + std::sqrt(disc)) / g);
    const Vec3 wanted((target.x - hero.x) / fall, 0.0f, (target.z - hero.z) / fall);
    const Vec3 change(wanted.x - velocity.x, 0.0f, wanted.z - velocity.z);
    const float len = glm::length(change);
    // The stick is all or nothing in the air: push while the speed is off
    // by more than a little, otherwise let it glide.
    if (len < 0.5f) {
        Release();
        return;
    }
    SteerAlong(change / len);
    m_FullStick = false;
}

void Autopilot::SteerAlong(Vec3 direction) {
    float yaw = 0.0f;
    if (Transform* cam = m_Camera.Get()) yaw = cam->eulerAngles().y;
    const Vec3 stick = math::AngleAxis(-yaw, kUp) * direction;
    SetStick(stick.x, stick.z);
}

void Autopilot::JumpWhenBlocked(const Vec3& hero, bool grounded, double now) {
    const double dt = now - m_LastPoll;
    const bool pushing = m_FullStick && grounded && m_LastPoll >= 0.0 && dt > 0.0;
    const bool slow = pushing && Horizontal(m_LastHero, hero) < kBlockedSpeed * static_cast<float>(dt);
    m_LastHero = hero;
    m_LastPoll = now;
    if (!slow) {
        m_BlockedSince = -1.0;
        return;
    }
    if (m_BlockedSince < 0.0) m_BlockedSince = now;
    if (now - m_BlockedSince >= kBlockedTime) {
        PressJump();
        m_BlockedSince = -1.0;
    }
}

void Autopilot::Release() {
    SetStick(0.0f, 0.0f);
    m_FullStick = false;
}

void Autopilot::SetStick(float horizontal, float vertical) {
    if (horizontal != m_Horizontal) Input::SetDeviceAxis("Horizontal", horizontal);
    if (vertical != m_Vertical) Input::SetDeviceAxis("Vertical", vertical);
    m_Horizontal = horizontal;
    m_Vertical = vertical;
}

void Autopilot::PressJump() { Input::PressDeviceButton("Jump"); }
