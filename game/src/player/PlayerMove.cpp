#include "game/player/PlayerMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/MovingPlatform.h"
#include "game/player/CharacterMotor.h"
#include "game/player/DealDamage.h"
#include "game/player/Health.h"

HH_COMPONENT(PlayerMove)
    .Field("m_GroundMask", &PlayerMove::m_GroundMask)
    .Field("floorChecks", &PlayerMove::floorChecks)
    .Field("accel", &PlayerMove::accel)
    .Field("airAccel", &PlayerMove::airAccel)
    .Field("decel", &PlayerMove::decel)
    .Field("airDecel", &PlayerMove::airDecel)
    .Field("rotateSpeed", &PlayerMove::rotateSpeed)
    .Field("airRotateSpeed", &PlayerMove::airRotateSpeed)
    .Field("maxSpeed", &PlayerMove::maxSpeed)
    .Field("slopeLimit", &PlayerMove::slopeLimit)
    .Field("slideAmount", &PlayerMove::slideAmount)
    .Field("movingPlatformFriction", &PlayerMove::movingPlatformFriction)
    .Field("jumpForce", &PlayerMove::jumpForce)
    .Field("jumpDelay", &PlayerMove::jumpDelay)
    .Field("jumpLeniancy", &PlayerMove::jumpLeniancy)
    .Field("m_DisabledMovement", &PlayerMove::m_DisabledMovement)
    .Field("m_FreezeMovement", &PlayerMove::m_FreezeMovement);

namespace {
// Game time as the current update sees it: the step's time inside a physics
// step, the frame's time otherwise.
float Now() { return static_cast<float>(Time::inFixedStep() ? Time::fixedTime() : Time::time()); }

// The object a ray hit, as the game's rules see it: the body's object when the
// collider belongs to a rigid body, else the collider's own.
GameObject* HitObject(const RaycastHit& hit) {
    if (hit.transform) return hit.transform->gameObject();
    return hit.collider ? hit.collider->gameObject() : nullptr;
}

Transform* FindMainCamera() {
    if (GameObject* cam = FindWithTag("MainCamera")) return &cam->transform;
    if (GameObject* cam = FindGameObject("Main Camera")) return &cam->transform;
    return nullptr;
}
}  // namespace

PlayerMove* PlayerMove::GetInstance() { return GetInstanceOf(m_Instance); }

void PlayerMove::OnCreate() {
    m_Instance = this;
    m_Camera = FindMainCamera();
    GameObject* go = gameObject();
    m_Motor = go->GetComponent<CharacterMotor>();
    m_RigidBody = go->GetComponent<Rigidbody>();
    m_Damage = go->GetComponent<DealDamage>();
    m_Health = go->GetComponent<Health>();
    floorCheckers.clear();
    if (Transform* checks = floorChecks.Get())
        for (std::size_t i = 0; i < checks->childCount(); ++i) floorCheckers.push_back(checks->GetChild(i));
    for (Collider* c : go->GetComponents<Collider>())
        if (!c->isTrigger()) {
            m_DistanceFromPivotToGround = c->bounds().extents.y;
            break;
        }
    // Until the first frame has read the stick, aim at where the character
    // stands; aiming at the world origin would drive it there in the first
    // physics steps.
    moveDirection = transform().position();
}

bool PlayerMove::HealthDead() const {
    Health* h = m_Health.Get();
    return h && h->m_IsDead;
}

void PlayerMove::OnFrame() {
    if (m_DisabledMovement || HealthDead()) {
        direction = Vec3(0.0f);
        return;
    }
    JumpCalculations();
    direction = Vec3(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
    float yaw = 0.0f;
    if (Transform* cam = m_Camera.Get()) yaw = cam->eulerAngles().y;
    moveDirection = DrivePosition() + math::AngleAxis(yaw, kUp) * direction;
}

// Where the motor will measure from: the body's pose as of the last step. The
// transform shows an interpolated pose up to a step behind it, which would
// pull the target that much closer to a running character (a short stick
// would stall it, and a slight one could even point it backwards). A
// transform moved by code since that step (a teleport) is where the body
// goes next, so it wins then.
Vec3 PlayerMove::DrivePosition() const {
    const Vec3 shown = transform().position();
    Rigidbody* rb = m_RigidBody.Get();
    if (!rb) return shown;
    const Vec3 body = rb->position();
    const float interpolationReach = glm::length(rb->velocity()) * Time::fixedDeltaTime() + 1e-3f;
    return math::Distance(body, shown) <= interpolationReach ? body : shown;
}

void PlayerMove::JumpCalculations() {
    const float now = Now();
    const bool pressed = Input::GetButtonDown("Jump");
    if (pressed && !grounded) airPressTime = now;
    if (!grounded) return;
    if (!(slope < slopeLimit)) return;
    // airPressTime 0 means "no press stored" (every jump clears it); without
    // that test a grounded player would jump by itself in the level's first
    // fraction of a second.
    const bool buffered = airPressTime > 0.0f && airPressTime + jumpLeniancy > now;
    if (!pressed && !buffered) return;
    if (now - jumpedTime > kRejumpGuard) Jump(jumpForce);
}

void PlayerMove::Jump(const Vec3& jumpVelocity) {
    m_OnJumped.Invoke(&transform());
    if (Rigidbody* rb = m_RigidBody.Get()) {
        Vec3 v = rb->velocity();
        rb->SetVelocity(Vec3(v.x, 0.0f, v.z));
        rb->AddForce(transform().TransformDirection(jumpVelocity), ForceMode::Impulse);
    }
    airPressTime = 0.0f;
    jumpedTime = Now();
}

void PlayerMove::OnPhysicsStep() {
    Rigidbody* rb = m_RigidBody.Get();
    CharacterMotor* motor = m_Motor.Get();
    if (rb) rb->WakeUp();
    grounded = IsGrounded();
    if (!grounded && m_WasGrounded) {
        m_WasGrounded = false;
        ofGroundTime = Now();
    }
    const float vy = rb ? rb->velocity().y : 0.0f;
    m_OnAnimationUpdate.Invoke(motor ? motor->m_DisatanceToTarget : 0.0f, grounded, vy);
    if (m_FreezeMovement) {
        if (motor) motor->SetSpeed(Vec3(0.0f));
        m_OnAnimationUpdate.Invoke(0.0f, grounded, rb ? rb->velocity().y : 0.0f);
    }
    if (m_DisabledMovement || HealthDead() || !motor) return;
    motor->MoveTo(moveDirection, m_CurrentAcceleration(), kStopDistance, true);
    if (rotateSpeed != 0.0f && glm::length(direction) != 0.0f)
        motor->RotateToDirection(moveDirection, m_CurrentRotateSpeed() * 5.0f, true);
    motor->ManageSpeed(m_CurrentDeAcceleration(), maxSpeed + glm::length(movingObjSpeed), true);
}

bool PlayerMove::IsGrounded() {
    const float reach = m_DistanceFromPivotToGround + 0.25f;
    for (const Ref<Transform>& checkerRef : floorCheckers) {
        Transform* checker = checkerRef.Get();
        if (!checker) continue;
        RaycastHit hit;
        if (!Physics::Raycast(checker->position(), -kUp, hit, reach, m_GroundMask, QueryTriggerInteraction::Collide))
            continue;
        // The nearest hit decides: a trigger in the way is not looked past.
        if (!hit.collider || hit.collider->isTrigger()) continue;
        slope = math::Angle(hit.normal, kUp);
        GameObject* obj = HitObject(hit);
        if (slope > slopeLimit && obj && obj->CompareTag("Pushable"))
            if (Rigidbody* rb = m_RigidBody.Get()) rb->AddForce(Vec3(0.0f, -slideAmount, 0.0f), ForceMode::Force);
        ProcessEnemyBounce(hit);
        ProcessMovingPlatform(hit);
        if (!m_WasGrounded) {
            m_OnHitGround.Invoke(&transform());
            m_WasGrounded = true;
        }
        return true;
    }
    movingObjSpeed = Vec3(0.0f);
    return false;
}

void PlayerMove::ProcessEnemyBounce(const RaycastHit& hit) {
    GameObject* obj = HitObject(hit);
    if (!obj || !obj->CompareTag("Enemy")) return;
    Rigidbody* rb = m_RigidBody.Get();
    if (!rb || !(rb->velocity().y < 0.0f)) return;
    // An "Enemy" without a Health is a level-building fault: it stays ground
    // but nothing bounces.
    Health* enemyHealth = obj->GetComponent<Health>();
    if (!enemyHealth || enemyHealth->m_IsDead) return;
    PlayerMove* player = GetInstance();
    (player ? player : this)->Jump(jumpForce / 2.0f);
    if (DealDamage* damage = m_Damage.Get()) damage->Attack(obj, 1, 0.0f, 0.0f);
    m_OnEnemyHit.Invoke(&transform());
}

void PlayerMove::ProcessMovingPlatform(const RaycastHit& hit) {
    GameObject* obj = HitObject(hit);
    if (!obj || !(obj->CompareTag("MovingPlatform") || obj->CompareTag("Pushable"))) {
        movingObjSpeed = Vec3(0.0f);
        return;
    }
    if (Rigidbody* body = obj->GetComponent<Rigidbody>()) {
        Vec3 v = body->velocity();
        movingObjSpeed = Vec3(v.x, 0.0f, v.z);
    }
    if (MovingPlatform* probe = obj->GetComponent<MovingPlatform>()) {
        Vec3 v = probe->GetVelocity();
        movingObjSpeed = Vec3(v.x, 0.0f, v.z);
    }
    if (Rigidbody* rb = m_RigidBody.Get())
        rb->AddForce(movingObjSpeed * movingPlatformFriction * Time::fixedDeltaTime(), ForceMode::VelocityChange);
}

float PlayerMove::GetAirTime() const { return Now() - ofGroundTime; }
