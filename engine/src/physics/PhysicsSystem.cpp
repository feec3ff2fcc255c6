/*
 * Owns the physics scene and stands between it and the rest of the engine. Construction reads the
 * optional list of layer pairs that ignore each other. In a frame, BeginFrame puts back the
 * simulated poses, FixedStep advances them and AfterPhysics blends them for display, so the blend
 * must be undone before the next steps. Queries, gravity and counts are handed straight to the
 * scene.
 */
#include "engine/physics/PhysicsSystem.h"

#include "PhysicsScene.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

PhysicsSystem::PhysicsSystem() : m_Scene(std::make_unique<PhysicsScene>()) {
    // The file is optional: without it no pair is ignored and nothing is logged.
    if (!Assets::Exists("data/Physics.json")) return;
    std::string error;
    const Json* doc = Assets::LoadData("Physics", error);
    try {
        // A failed load becomes an exception, so it ends in the same log line as a malformed file.
        if (!doc) throw std::runtime_error(error);
        if (!doc->is_object()) throw std::runtime_error("expected an object");
        for (auto& [key, value] : doc->items()) {
            if (!key.empty() && key[0] == '_') continue;  // a comment
            if (key != "ignoreLayerCollisions") throw std::runtime_error("unknown member \"" + key + "\"");
            if (!value.is_array()) throw std::runtime_error("\"ignoreLayerCollisions\" is a list of layer pairs");
            for (const Json& pair : value) {
                // The tests run from left to right: the pair must be an array of two before its
                // items are read, and each must fit an int before get is called. [0, 31] passes;
                // [3, 32] rejects the whole file.
                if (!pair.is_array() || pair.size() != 2 || !IsInt32(pair[0]) || !IsInt32(pair[1]) ||
                    pair[0].get<int>() < 0 || pair[0].get<int>() > 31 || pair[1].get<int>() < 0 ||
                    pair[1].get<int>() > 31)
                    throw std::runtime_error("a layer pair is [a, b] with layers 0 to 31, not " + DescribeJson(pair));
            }
        }
        // Read whole before anything is applied: a bad file leaves every layer meeting.
        if (auto it = doc->find("ignoreLayerCollisions"); it != doc->end())
            for (const Json& pair : *it) IgnoreLayerCollision(pair[0].get<int>(), pair[1].get<int>());
    } catch (const std::exception& e) {
        Log::Error(std::string("Physics: data/Physics.json rejected (") + e.what() + "); every layer meets every other");
    }
}

// The scene keeps which layers meet while callers speak of ignoring, so the value is negated here
// and again in the getter.
void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) { m_Scene->SetLayerCollision(a, b, !ignore); }
bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const { return !m_Scene->LayersCollide(a, b); }
// Defaulted here, where PhysicsScene is a complete type, as unique_ptr needs in order to delete
// it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::BeginFrame() { m_Scene->RestorePoses(); }
void PhysicsSystem::FixedStep(float dt) { m_Scene->Step(dt); }
void PhysicsSystem::AfterPhysics() {
    // Without an engine alpha is 1, which shows the latest simulated pose.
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

// Null when no engine exists, so callers must test the result.
PhysicsSystem* PhysicsSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr;
}
