#pragma once
// Everything heard through the mixer's volume controls: the music loop, the
// fail stinger, the cut-scene music, effects and ambient sounds; and the
// player's two switches (music, sound) kept in stored settings. It never
// starts the loop's source (that plays from the start, on its own): it only
// fades mixer volumes. Lives in "Preloader" and survives scene loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class AudioMixer;
class AudioSource;

class MusicManager : public Component {
public:
    static inline Ref<MusicManager> m_Instance;

    AudioMixer* m_Mixer = nullptr;  // the engine's mixer, taken when created
    float m_FadeDuration = 0.7f;
    float m_MaxMusicVolume = 1.0f;  // linear ceiling of the music groups; 0 while music is off
    float m_MaxAudioVolume = 1.0f;  // linear ceiling of the effects group; 0 while sound is off
    float m_StartMaxAudioVolume = 1.0f;
    float m_StartMaxMusicVolume = 1.0f;

    static MusicManager* GetInstance();

    // A switch is on only when its stored value is exactly 1 (absent reads as 1).
    static bool IsMusicEnabled();
    static bool IsAudioEnabled();

    void EnableMusic(bool value);
    void EnableAudio(bool value);
    // One mixer switch step: on/off times maxValue, in decibels.
    void EnableAudio(const std::string& exposedParam, bool value, float maxValue);

    void PlayLoop();
    void SilentLoop();
    void PlayStinger();
    void Play30();

    // Fades a parameter from its current level to targetVolume x the music
    // ceiling, one step a frame in game time. Runs on the manager; fades are
    // never cancelled, so a later one started on the same parameter has the
    // last word.
    Routine StartFade(AudioMixer& audioMixer, std::string exposedParam, float duration, float targetVolume);

    void OnCreate() override;
    void OnStart() override;

private:
    AudioSource* ChildSource(const std::string& name);
    // When created: the switches stored off silence their mixer groups and
    // ceilings at once.
    void ApplyStoredSwitches();
};
