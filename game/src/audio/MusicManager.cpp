#include "game/audio/MusicManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"

HH_COMPONENT(MusicManager)
    .Field("m_FadeDuration", &MusicManager::m_FadeDuration)
    .Field("m_MaxMusicVolume", &MusicManager::m_MaxMusicVolume)
    .Field("m_MaxAudioVolume", &MusicManager::m_MaxAudioVolume);

namespace {
const char* const kMusicKey = "MusicEnabled";
const char* const kAudioKey = "AudioEnabled";
const char* const kLoop = "Volume-Loop";

float LevelToDb(float level) {
    // log10(0) is -inf, which the clamp turns into the -80 dB floor.
    return std::clamp(20.0f * std::log10(level), -80.0f, 0.0f);
}
}  // namespace

MusicManager* MusicManager::GetInstance() { return GetInstanceOf(m_Instance); }

// The store only ever holds what was stored as a 32-bit integer: a mistyped
// value is dropped when the file is read, so it reads as absent (on), never
// cut down to some other number.
bool MusicManager::IsMusicEnabled() { return Settings::GetInt(kMusicKey, 1) == 1; }

bool MusicManager::IsAudioEnabled() { return Settings::GetInt(kAudioKey, 1) == 1; }

void MusicManager::OnCreate() {
    m_Instance = this;
    DontDestroyOnLoad(gameObject());
    m_StartMaxAudioVolume = m_MaxAudioVolume;
    m_StartMaxMusicVolume = m_MaxMusicVolume;
    AudioSystem* audio = AudioSystem::Get();
    m_Mixer = audio ? &audio->Mixer() : nullptr;
    if (!m_Mixer) Log::Error("MusicManager: the engine has no audio system", gameObject());
    ApplyStoredSwitches();
}

void MusicManager::ApplyStoredSwitches() {
    // A switch stored off holds from the start of the run, not only once a
    // settings panel applies it: otherwise the first level's fade-in would
    // play the music, and the menu's effects be heard, after the player
    // turned them off. Nothing is stored here, and a switch that is on keeps
    // the mixer's own starting levels, from which the loop fades in.
    if (!IsMusicEnabled()) {
        m_MaxMusicVolume = 0.0f;
        EnableAudio("Volume-Loop", false, m_MaxMusicVolume);
        EnableAudio("Volume-30", false, m_MaxMusicVolume);
        EnableAudio("Volume-Stinger", false, m_MaxMusicVolume);
    }
    if (!IsAudioEnabled()) {
        m_MaxAudioVolume = 0.0f;
        EnableAudio("Volume-Effects", false, m_MaxAudioVolume);
        EnableAudio("Volume-Ambient", false, 0.35f);
    }
}

void MusicManager::OnStart() {
    // When music is off nothing happens here: the stored switch already
    // holds the music silent.
    if (IsMusicEnabled()) PlayLoop();
}

void MusicManager::EnableMusic(bool value) {
    Settings::SetInt(kMusicKey, value ? 1 : 0);
    m_MaxMusicVolume = value ? m_StartMaxMusicVolume : 0.0f;
    EnableAudio("Volume-Loop", value, m_MaxMusicVolume);
    EnableAudio("Volume-30", value, m_MaxMusicVolume);
    EnableAudio("Volume-Stinger", value, m_MaxMusicVolume);
}

void MusicManager::EnableAudio(bool value) {
    Settings::SetInt(kAudioKey, value ? 1 : 0);
    m_MaxAudioVolume = value ? m_StartMaxAudioVolume : 0.0f;
    EnableAudio("Volume-Effects", value, m_MaxAudioVolume);
    EnableAudio("Volume-Ambient", value, 0.35f);
}

void MusicManager::EnableAudio(const std::string& exposedParam, bool value, float maxValue) {
    if (!m_Mixer) return;
    const float level = std::clamp(value ? 1.0f : 0.0f, 0.0001f, 1.0f) * maxValue;
    m_Mixer->SetFloat(exposedParam, LevelToDb(level));
}

void MusicManager::PlayLoop() {
    if (m_Mixer) StartRoutine(StartFade(*m_Mixer, kLoop, m_FadeDuration, 1.0f));
}

void MusicManager::SilentLoop() {
    if (m_Mixer) StartRoutine(StartFade(*m_Mixer, kLoop, m_FadeDuration, 0.0f));
}

AudioSource* MusicManager::ChildSource(const std::string& name) {
    Transform* child = transform().Find(name);
    AudioSource* source = child ? child->gameObject()->GetComponent<AudioSource>() : nullptr;
    if (!source) Log::Error("MusicManager: no child \"" + name + "\" with an AudioSource", gameObject());
    return source;
}

void MusicManager::PlayStinger() {
    if (AudioSource* s = ChildSource("Stinger")) {
        s->Stop();  // so it starts from the beginning
        s->Play();
    }
    if (m_Mixer) StartRoutine(StartFade(*m_Mixer, "Volume-Stinger", m_FadeDuration, 1.0f));
}

void MusicManager::Play30() {
    if (AudioSource* s = ChildSource("30")) {
        s->Stop();
        s->Play();
    }
    if (m_Mixer) StartRoutine(StartFade(*m_Mixer, "Volume-30", m_FadeDuration, 1.0f));
}

Routine MusicManager::StartFade(AudioMixer& audioMixer, std::string exposedParam, float duration,
                                float targetVolume) {
    float elapsed = 0.0f;
    float db = 0.0f;
    audioMixer.GetFloat(exposedParam, db);
    const float start = std::pow(10.0f, db / 20.0f);
    const float target = std::clamp(targetVolume, 0.0001f, 1.0f);
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        // The music ceiling is read every step, so switching music off in the
        // middle of a fade silences the rest of it instead of fading back in.
        // std::lerp is exact at 1, so the last step lands on the target itself.
        const float level =
            std::lerp(start, target * m_MaxMusicVolume, std::clamp(elapsed / duration, 0.0f, 1.0f));
        audioMixer.SetFloat(exposedParam, LevelToDb(level));
        co_await NextFrame{};
    }
}
