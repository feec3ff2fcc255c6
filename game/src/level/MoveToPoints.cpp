#include "game/level/MoveToPoints.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/debug/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/RespawnManager.h"
#include "game/player/CharacterMotor.h"
#include "game/player/PlayerMove.h"

namespace {
constexpr std::array<const char*, 3> kTypeNames = {"PlayOnce", "Loop", "PingPong"};
constexpr Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

// By name as scene files write it, or by number.
MoveToPoints::type ReadType(const Json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v >= 0 && v < static_cast<int>(kTypeNames.size())) return static_cast<MoveToPoints::type>(v);
    } else if (j.is_string()) {
        for (std::size_t i = 0; i < kTypeNames.size(); ++i)
            if (j.get<std::string>() == kTypeNames[i]) return static_cast<MoveToPoints::type>(i);
    }
    throw LoadError("unknown movement type " + j.dump() + " (PlayOnce, Loop or PingPong)");
}

// Objects below the mover tagged "Waypoint" (those also in the list are
// drawn there already). Way-points kept below a mover travel with it, so
// most levels keep them outside and only the list shows them.
void DrawTagged(const Transform& t, const std::vector<Ref<Transform>>& listed) {
    for (Transform* child : t.children()) {
        bool inList = false;
        for (const Ref<Transform>& w : listed) inList = inList || w.Get() == child;
        if (!inList && child->gameObject()->CompareTag("Waypoint"))
            Debug::DrawSphere(child->position(), MoveToPoints::kGizmoRadius, kCyan);
        DrawTagged(*child, listed);
    }
}
}  // namespace

HH_COMPONENT(MoveToPoints)
    .Field("m_ActivateOnTrigger", &MoveToPoints::m_ActivateOnTrigger)
    .Field("speed", &MoveToPoints::speed)
    .Field("delay", &MoveToPoints::delay)
    .Property(
        "movementType", [](MoveToPoints& m, const Json& j) { m.movementType = ReadType(j); },
        [](const MoveToPoints& m) { return Json(kTypeNames[static_cast<int>(m.movementType)]); })
    .Field("waypoints", &MoveToPoints::waypoints)
    .Field("m_Activated", &MoveToPoints::m_Activated)
    .Field("currentWp", &MoveToPoints::currentWp)
    .Field("arrivalTime", &MoveToPoints::arrivalTime)
    .Field("forward", &MoveToPoints::forward)
    .Field("arrived", &MoveToPoints::arrived);

bool MoveToPoints::IsEnemy() const { return gameObject()->CompareTag("Enemy"); }

Transform* MoveToPoints::CurrentWaypoint() const {
    if (currentWp < 0 || currentWp >= static_cast<int>(waypoints.size())) return nullptr;
    return waypoints[static_cast<std::size_t>(currentWp)].Get();
}

void MoveToPoints::OnCreate() {
    GameObject* go = gameObject();
    if (!IsEnemy()) {
        auto* rb = go->GetComponent<Rigidbody>();
        if (!rb) rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->interpolation = RigidbodyInterpolation::Interpolate;
    } else {
        characterMotor = go->GetComponent<CharacterMotor>();
    }
    rigid = go->GetComponent<Rigidbody>();
    if (!m_ActivateOnTrigger) m_Activated = true;
    m_StartPosition = transform().position();
    // A scene without a registry has nothing that asks for resets.
    if (RespawnManager* rm = RespawnManager::GetInstance()) rm->AddObject(this);
}

void MoveToPoints::GetNextWP() {
    const int n = static_cast<int>(waypoints.size());
    switch (movementType) {
        case type::PlayOnce:
            ++currentWp;
            if (currentWp >= n) SetEnabled(false);
            break;
        case type::Loop:
            currentWp = currentWp + 1 >= n ? 0 : currentWp + 1;
            break;
        case type::PingPong:
            // One way-point is both the last and the first: stepping back
            // from it would leave the list, so the mover stays on it.
            if (n < 2) {
                currentWp = 0;
            } else if (currentWp >= n - 1) {
                forward = false;
                currentWp = n - 2;
            } else if (currentWp <= 0) {
                forward = true;
                currentWp = 1;
            } else {
                currentWp += forward ? 1 : -1;
            }
            break;
    }
}

void MoveToPoints::OnFrame() {
    if (Debug::Enabled()) DrawGizmos();
    if (!m_Activated) return;
    if (!waypoints.empty()) {
        const float now = static_cast<float>(Time::time());
        if (arrived) {
            if (now > arrivalTime + delay) {
                GetNextWP();
                arrived = false;
            }
        } else if (Transform* wp = CurrentWaypoint()) {
            if (glm::length(transform().position() - wp->position()) < kArrivalDistance) {
                arrivalTime = now;
                arrived = true;
            }
        }
    }
    if (IsEnemy() && !arrived)
        if (Transform* wp = CurrentWaypoint())
            if (CharacterMotor* motor = characterMotor.Get()) motor->MoveTo(wp->position());
}

void MoveToPoints::OnPhysicsStep() {
    if (!m_Activated || arrived || waypoints.empty() || IsEnemy()) return;
    Transform* wp = CurrentWaypoint();
    Rigidbody* rb = rigid.Get();
    if (!wp || !rb) return;
    // Inside a step the transform shows the body's pose of the last step
    // (or where a reset has just put it).
    const Vec3 own = transform().position();
    const Vec3 d = wp->position() - own;
    const float len = glm::length(d);
    if (len <= 0.0f) return;
    rb->MovePosition(own + d / len * speed * Time::fixedDeltaTime());
}

void MoveToPoints::OnTriggerEnter(Collider& other) {
    // Only this mover's own volumes: the object's solid colliders hear the
    // triggers they run into as well.
    if (other.isTrigger()) return;
    GameObject* go = other.gameObject();
    bool player = go->GetComponent<PlayerMove>() != nullptr;
    if (!player)
        if (Rigidbody* rb = other.attachedRigidbody()) player = rb->gameObject()->GetComponent<PlayerMove>();
    if (player) m_Activated = true;
}

void MoveToPoints::Reset() {
    currentWp = 0;
    transform().SetPosition(m_StartPosition);
    if (m_ActivateOnTrigger) m_Activated = false;
}

void MoveToPoints::DrawGizmos() const {
    for (const Ref<Transform>& w : waypoints)
        if (Transform* t = w.Get()) Debug::DrawSphere(t->position(), kGizmoRadius, kCyan);
    DrawTagged(transform(), waypoints);
}
