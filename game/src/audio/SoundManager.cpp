/*
 * Turns a sound name into a playing scene object. The short CreateAudioShot overloads only fill in
 * defaults for the eight-argument one, which finds the clip in m_Parameters, instantiates the
 * m_AudioShot template, sets up its AudioSource and starts it, at once or from a coroutine after
 * the delay. If the table, the clip, the template or its AudioSource is missing, the result is
 * null, so callers must check before touching the shot.
 */
#include "game/audio/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/Singleton.h"

HH_COMPONENT(SoundManager)
    .Property(
        "m_Parameters",
        [](SoundManager& m, const Json& j) {
            // Null clears the table, and the getter below writes null for a cleared one, so the
            // unset state survives a round trip.
            if (j.is_null()) {
                m.m_Parameters.reset();
                return;
            }
            try {
                m.m_Parameters = DataSoundManager::Load(j.get<std::string>());
            } catch (const nlohmann::json::exception&) {
                // JSON errors pass through unchanged. This handler has to come first: they also
                // derive from std::exception, and the next one would turn them into LoadError.
                throw;
            } catch (const std::exception& e) {
                throw LoadError(e.what());
            }
        },
        [](const SoundManager& m) { return m.m_Parameters ? Json(m.m_Parameters->Name()) : Json(nullptr); })
    .Field("m_AudioShot", &SoundManager::m_AudioShot);

SoundManager* SoundManager::GetInstance() { return GetInstanceOf(m_Instance); }

void SoundManager::OnCreate() { m_Instance = this; }

std::shared_ptr<const AudioClip> SoundManager::GetClip(const std::string& type) {
    if (!m_Parameters) {
        Log::Error("SoundManager has no sound table (m_Parameters)", gameObject());
        return nullptr;
    }
    return m_Parameters->GetCustomSound(type);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip) {
    return CreateAudioShot(clip, 0.0f, nullptr, Vec3(0.0f), 1.0f, true, false, 1.0f);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, float delay) {
    return CreateAudioShot(clip, delay, nullptr, Vec3(0.0f), 1.0f, false, false, 1.0f);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, const Vec3& pos) {
    return CreateAudioShot(clip, 0.0f, nullptr, pos, 1.0f, true, false, 1.0f);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, const Vec3& pos, float pitch,
                                          bool distanceEffect) {
    return CreateAudioShot(clip, 0.0f, nullptr, pos, pitch, distanceEffect, false, 1.0f);
}

// The type of the second argument picks the overload: false here switches the distance effect off,
// while 0.0f would select the delay version.
GameObject* SoundManager::CreateAudioShot(const std::string& clip, bool distanceEffect) {
    return CreateAudioShot(clip, 0.0f, nullptr, Vec3(0.0f), 1.0f, distanceEffect, false, 1.0f);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, Transform* t) {
    // A null transform is allowed and places the shot at the origin.
    return CreateAudioShot(clip, 0.0f, t, t ? t->position() : Vec3(0.0f), 1.0f, true, false, 1.0f);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, Transform* t, float volume) {
    return CreateAudioShot(clip, 0.0f, t, t ? t->position() : Vec3(0.0f), 1.0f, true, false, volume);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, Transform* t, bool loop) {
    return CreateAudioShot(clip, 0.0f, t, t ? t->position() : Vec3(0.0f), 1.0f, true, loop, 1.0f);
}

GameObject* SoundManager::CreateAudioShot(const std::string& clip, float delay, Transform* t, const Vec3& pos,
                                          float pitch, bool distanceEffect, bool loop, float volume) {
    std::shared_ptr<const AudioClip> audio = GetClip(clip);
    if (!audio) return nullptr;

    GameObject* copy = Engine::Get().InstantiateTemplate(m_AudioShot, t);
    if (!copy) return nullptr;  // the engine has logged why
    copy->transform.SetPositionAndRotation(pos, kQuatIdentity);
    AudioSource* source = copy->GetComponent<AudioSource>();
    if (!source) {
        Log::Error("Sound template \"" + m_AudioShot + "\" has no AudioSource", gameObject());
        // Without this the half-built copy would stay in the scene, as its timed destruction is
        // only set up further down.
        Destroy(copy);
        return nullptr;
    }
    source->SetClip(audio);
    source->pitch = pitch;
    source->loop = loop;
    source->spatialBlend = distanceEffect ? 1.0f : 0.0f;
    source->volume = volume;

    // A 2 second clip delayed by 0.5 is destroyed after 2.5 seconds. A looping shot gets no end
    // time here and stays until something else removes it.
    if (!loop) Destroy(copy, audio->Length() + delay);
    if (delay > 0.0f) {
        StartRoutine(CreateAudioShot(source, delay));
    } else {
        source->Play();
    }
    return copy;
}

Routine SoundManager::CreateAudioShot(AudioSource* g, float delay) {
    // The raw pointer may dangle by the time the wait ends, so a Ref is taken before suspending
    // and asked again afterwards.
    Ref<AudioSource> source = g;
    co_await WaitSeconds{delay};
    if (AudioSource* s = source.Get()) s->Play();
}
