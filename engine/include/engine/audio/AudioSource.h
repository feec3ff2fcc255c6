#pragma once
// A sound on an object. Settings are plain fields (scene files set them by
// name; code may change them any time: they reach the mixer every frame and
// at Play). Positional sounds follow the object. A source stops when its
// object is disabled or destroyed.
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"

class AudioClip;

class AudioSource : public Component {
public:
    bool playOnAwake = true;  // play when enabled, if a clip is set
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;          // 0 flat, 1 fully positional
    std::string outputAudioMixerGroup;  // mixer group name; empty: "Master"
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    const std::shared_ptr<const AudioClip>& clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip);  // stops a playing clip
    void SetClip(const std::string& name);                // from content/audio

    void Play();
    void Stop();
    bool isPlaying() const;
    float time() const;
    void SetTime(float seconds);

    VoiceId Voice() const { return m_Voice; }
    // Hands the fields to the mixer (the audio system calls it every frame).
    void Sync();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioOutput* Output() const;
    bool EnsureVoice();
    int ResolveGroup();

    std::shared_ptr<const AudioClip> m_Clip;
    VoiceId m_Voice;
    std::string m_GroupName;  // the name m_Group was resolved from
    int m_Group = 0;
    bool m_GroupResolved = false;
};
