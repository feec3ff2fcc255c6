#pragma once
// Plays every short sound of the game. A request names the sound by its
// identifier; the manager copies the sound-object template, sets up its
// audio source from the sound table and plays it, at once or after a delay,
// and has the copy destroyed (in game time) once the clip has ended. Looping
// copies stay until their owner destroys them. Every scene that plays sounds
// holds one manager; it does not survive scene loads.
//
// Pass delays and volumes as float literals (1.3f, 0.3f): a double would be
// as close to the bool overload as to the float one.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/audio/DataSoundManager.h"

class AudioClip;
class AudioSource;
class GameObject;
class Transform;

class SoundManager : public Component {
public:
    static inline Ref<SoundManager> m_Instance;

    std::shared_ptr<DataSoundManager> m_Parameters;  // the sound table (data asset by name in files)
    std::string m_AudioShot = "AudioShot";           // template of a sound object (content/templates)

    static SoundManager* GetInstance();

    std::shared_ptr<const AudioClip> GetClip(const std::string& type);
    DataSoundManager* GetParameters() const { return m_Parameters.get(); }

    // Flat? positional? See each overload; all lead to the full form.
    GameObject* CreateAudioShot(const std::string& clip);                   // positional, at the origin
    GameObject* CreateAudioShot(const std::string& clip, float delay);      // flat, after delay
    GameObject* CreateAudioShot(const std::string& clip, const Vec3& pos);  // positional, at pos
    GameObject* CreateAudioShot(const std::string& clip, const Vec3& pos, float pitch, bool distanceEffect);
    GameObject* CreateAudioShot(const std::string& clip, bool distanceEffect);  // at the origin
    GameObject* CreateAudioShot(const std::string& clip, Transform* t);         // follows t
    GameObject* CreateAudioShot(const std::string& clip, Transform* t, float volume);
    GameObject* CreateAudioShot(const std::string& clip, Transform* t, bool loop);
    // The full form. Returns the new sound object, or null when the
    // identifier has no clip (nothing is created then).
    GameObject* CreateAudioShot(const std::string& clip, float delay, Transform* t, const Vec3& pos,
                                float pitch, bool distanceEffect, bool loop, float volume);

    // Waits `delay` seconds of game time on this manager, then plays g.
    Routine CreateAudioShot(AudioSource* g, float delay);

    void OnCreate() override;
};
