#include "engine/physics/PhysicsSystem.h"

#include "PhysicsScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

PhysicsSystem::PhysicsSystem() : m_Scene(std::make_unique<PhysicsScene>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::BeginFrame() { m_Scene->RestorePoses(); }
void PhysicsSystem::FixedStep(float dt) { m_Scene->Step(dt); }
void PhysicsSystem::AfterPhysics() {
    m_Scene->Interpolate(Engine::Exists() ? Engine::Get().PhysicsAlpha() : 1.0f);
}

Vec3 PhysicsSystem::gravity() const { return m_Scene->Gravity(); }
void PhysicsSystem::SetGravity(const Vec3& g) { m_Scene->SetGravity(g); }
long long PhysicsSystem::StepCount() const { return m_Scene->StepCount(); }
bool PhysicsSystem::InCallbacks() const { return m_Scene->InCallbacks(); }
void PhysicsSystem::SyncTransforms() { m_Scene->SyncTransforms(); }

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                            LayerMask mask, QueryTriggerInteraction triggers) {
    return m_Scene->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}
std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                  float maxDistance, LayerMask mask,
                                                  QueryTriggerInteraction triggers) {
    return m_Scene->RaycastAll(origin, direction, maxDistance, mask, triggers);
}
bool PhysicsSystem::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                               float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    return m_Scene->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}
std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                    QueryTriggerInteraction triggers) {
    return m_Scene->OverlapSphere(center, radius, mask, triggers);
}

std::size_t PhysicsSystem::BodyCount() const { return m_Scene->BodyCount(); }
std::size_t PhysicsSystem::ColliderCount() const { return m_Scene->ColliderCount(); }

PhysicsSystem* PhysicsSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr;
}
