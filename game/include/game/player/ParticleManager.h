#pragma once
// Makes short-lived effects by kind. One manager per level scene looks the
// kind up in its catalogue and copies the matching template at a position,
// optionally attached to a transform, scaled, delayed or removed after a
// time. A kind with no entry, or whose template cannot be read, makes
// nothing: the call returns null and the caller goes on.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/player/DataParticleManager.h"
#include "game/player/ParticleType.h"

class GameObject;
class ParticleSystem;
class Transform;

class ParticleManager : public Component {
public:
    // The manager registered when its component was created (the last one wins).
    static inline Ref<ParticleManager> m_Instance;

    std::shared_ptr<DataParticleManager> m_Parameters;  // the catalogue (data asset by name in files)

    // Forward to the registered manager; null when there is none (nor one
    // in the loaded scenes) or it makes nothing.
    static GameObject* CreateEffect(ParticleType type, const Vec3& pos, float destroy);
    static GameObject* CreateEffect(ParticleType type, const Vec3& pos, Transform* parent, float destroy);
    static GameObject* CreateEffect(ParticleType type, const Vec3& pos, const Vec3& scale, Transform* parent,
                                    float destroy);

    // A copy of the kind's template at world position `pos` with no
    // rotation, removed after `destroy` seconds of game time (0 or less: it
    // stays until its parent or scene goes).
    GameObject* CreateParticle(ParticleType type, const Vec3& pos, float destroy);
    // As above, then attached to `parent` with `pos` as its local position
    // and no local rotation: it follows the parent.
    GameObject* CreateParticle(ParticleType type, const Vec3& pos, Transform* parent, float destroy);
    // As above, then local scale = `scale`.
    GameObject* CreateParticle(ParticleType type, const Vec3& pos, const Vec3& scale, Transform* parent,
                               float destroy);
    // The attached form, with the particle system's start delay (0 unless `delay` > 0).
    GameObject* CreateParticle(ParticleType type, const Vec3& pos, Transform* parent, float destroy,
                               float delay);
    // The first form, then the particle system emits `count` particles at
    // once and nothing over time.
    GameObject* EffectEmission(ParticleType type, const Vec3& pos, int count, float destroy);

    DataParticleManager* GetParameters() const { return m_Parameters.get(); }
    // The effect's particle system: on its root, else the first below it.
    static ParticleSystem* SystemOf(GameObject* effect);

    void OnCreate() override;

private:
    static ParticleManager* Registered();
};
