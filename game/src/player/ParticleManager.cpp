/*
 * Spawns particle effects from a catalogue and sets where they stand, how long they live and how
 * they emit. The static CreateEffect calls find the registered manager and pass on to the
 * CreateParticle overloads, which build on one another down to the one that instantiates the
 * template. For parented effects that chain goes back through CreateEffect, so the copy comes from
 * the registered manager's catalogue. Null means that no effect was made, and callers must expect
 * it.
 */
#include "game/player/ParticleManager.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"
#include "engine/particles/ParticleSystem.h"

HH_COMPONENT(ParticleManager)
    .Property(
        "m_Parameters",
        [](ParticleManager& m, const Json& j) {
            if (j.is_null()) {
                m.m_Parameters.reset();
                return;
            }
            if (!j.is_string()) throw LoadError("wrong type: expected the name of a particle catalogue");
            try {
                m.m_Parameters = DataParticleManager::Load(j.get<std::string>());
            } catch (const nlohmann::json::exception&) {
                throw;
            } catch (const std::exception& e) {
                throw LoadError(e.what());
            }
        },
        [](const ParticleManager& m) {
            return m.m_Parameters ? Json(m.m_Parameters->Name()) : Json(nullptr);
        });

void ParticleManager::OnCreate() { m_Instance = this; }

// The registered manager while it lives; once it is gone (its scene
// unloaded) the loaded scenes are searched, as for every single instance.
ParticleManager* ParticleManager::Registered() { return GetInstanceOf(m_Instance); }

GameObject* ParticleManager::CreateEffect(ParticleType type, const Vec3& pos, float destroy) {
    ParticleManager* m = Registered();
    return m ? m->CreateParticle(type, pos, destroy) : nullptr;
}

GameObject* ParticleManager::CreateEffect(ParticleType type, const Vec3& pos, Transform* parent,
                                          float destroy) {
    ParticleManager* m = Registered();
    return m ? m->CreateParticle(type, pos, parent, destroy) : nullptr;
}

GameObject* ParticleManager::CreateEffect(ParticleType type, const Vec3& pos, const Vec3& scale,
                                          Transform* parent, float destroy) {
    ParticleManager* m = Registered();
    return m ? m->CreateParticle(type, pos, scale, parent, destroy) : nullptr;
}

GameObject* ParticleManager::CreateParticle(ParticleType type, const Vec3& pos, float destroy) {
    if (!m_Parameters) return nullptr;
    const ObjectTemplate* effect = m_Parameters->GetEffect(type);
    if (!effect) return nullptr;
    GameObject* copy = Engine::Get().InstantiateJson(*effect->m_Description, effect->m_Source);
    if (!copy) return nullptr;  // the engine has logged why
    copy->transform.SetPositionAndRotation(pos, kQuatIdentity);
    // With zero or a negative time the copy is not scheduled for removal here.
    if (destroy > 0.0f) Engine::Get().Destroy(copy, destroy);
    return copy;
}

GameObject* ParticleManager::CreateParticle(ParticleType type, const Vec3& pos, Transform* parent,
                                            float destroy) {
    // Through the registered manager, like every caller's request.
    GameObject* copy = CreateEffect(type, pos, destroy);
    if (!copy) return nullptr;
    copy->transform.SetParent(parent, true);
    // Here pos is local to the parent and replaces the world position set on creation. An offset
    // of (0, -0.95, 0) puts the effect 0.95 below the parent's origin, along the parent's own
    // axes.
    copy->transform.SetLocalPosition(pos);
    copy->transform.SetLocalEulerAngles(Vec3(0.0f));
    return copy;
}

GameObject* ParticleManager::CreateParticle(ParticleType type, const Vec3& pos, const Vec3& scale,
                                            Transform* parent, float destroy) {
    GameObject* copy = CreateParticle(type, pos, parent, destroy);
    // Set once the parent is in place, so the scale counts relative to that parent.
    if (copy) copy->transform.SetLocalScale(scale);
    return copy;
}

GameObject* ParticleManager::CreateParticle(ParticleType type, const Vec3& pos, Transform* parent,
                                            float destroy, float delay) {
    GameObject* copy = CreateParticle(type, pos, parent, destroy);
    // SystemOf accepts null, so a failed spawn needs no test of its own; a negative delay becomes
    // 0.
    if (ParticleSystem* system = SystemOf(copy)) system->startDelay = delay > 0.0f ? delay : 0.0f;
    return copy;
}

GameObject* ParticleManager::EffectEmission(ParticleType type, const Vec3& pos, int count, float destroy) {
    GameObject* copy = CreateParticle(type, pos, destroy);
    if (ParticleSystem* system = SystemOf(copy)) {
        // Stops the steady stream over time, so that it does not mix with the burst of count
        // particles.
        system->rateOverTime = 0.0f;
        system->Emit(count);
    }
    return copy;
}

ParticleSystem* ParticleManager::SystemOf(GameObject* effect) {
    if (!effect) return nullptr;
    // A system on the effect itself wins over one on a child.
    if (auto* s = effect->GetComponent<ParticleSystem>()) return s;
    return effect->GetComponentInChildren<ParticleSystem>(true);
}
