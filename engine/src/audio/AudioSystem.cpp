/*
 * Owns the audio output and the lists of sources and listeners that feed it. The output is made on
 * the first call of Output, which picks the backend and fills the mixer. Once a frame, LateFrame
 * passes on the listener's place, syncs the registered sources and updates the output. Both lists
 * hold bare pointers, so an object must be taken out before it is destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    // Sources outliving the system must not reach back into it.
    m_Sources.clear();
    m_Listeners.clear();
}

AudioSystem* AudioSystem::Get() {
    // Null when no engine exists, so callers must check.
    return Engine::Exists() ? Engine::Get().GetSystem<AudioSystem>() : nullptr;
}

AudioBackendKind AudioSystem::BackendFor(const EngineConfig& config) {
    return config.headless ? AudioBackendKind::Silent : AudioBackendKind::SdlOrSilent;
}

AudioOutput& AudioSystem::Output() {
    if (!m_Output) {
        AudioBackendKind kind =
            Engine::Exists() ? BackendFor(Engine::Get().Config()) : AudioBackendKind::Silent;
        m_Output = std::make_unique<AudioOutput>(kind);
        if (!m_Output->FallbackReason().empty())
            Log::Warning("Audio: no sound device (" + m_Output->FallbackReason() + "); running silent");
        LoadMixerLayout(m_Output->Mixer());
    }
    return *m_Output;
}

void AudioSystem::LoadMixerLayout(AudioMixer& mixer) {
    // content/data/Mixer.json when present; checked on a scratch mixer first so
    // a bad file leaves the default layout whole.
    if (Assets::Exists("data/Mixer.json")) {
        try {
            std::string error;
            const Json* doc = Assets::LoadData("Mixer", error);
            if (!doc) throw std::runtime_error(error);
            const Json& layout = *doc;
            AudioMixer check;
            check.AddGroups(layout);
            mixer.AddGroups(layout);
            // A layout from the file replaces the default groups; they are not added to it.
            return;
        } catch (const std::exception& e) {
            Log::Error(std::string("Audio: mixer layout data/Mixer.json rejected: ") + e.what() +
                       "; using the default layout");
        }
    }
    mixer.AddDefaultGroups();
}

void AudioSystem::Register(AudioSource* source) {
    // A source registered twice is still synced once a frame.
    if (std::find(m_Sources.begin(), m_Sources.end(), source) == m_Sources.end()) m_Sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(m_Sources, source); }

void AudioSystem::SetListener(AudioListener* listener) {
    // Removed first, so a listener set again moves to the end and is never listed twice.
    std::erase(m_Listeners, listener);
    m_Listeners.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) { std::erase(m_Listeners, listener); }

void AudioSystem::LateFrame() {
    AudioOutput& out = Output();
    if (AudioListener* listener = Listener()) {
        out.SetListener(listener->transform().position(), listener->transform().right());
    } else {
        // With no listener, sounds are heard from the origin.
        out.SetListener(Vec3(0.0f), kRight);
    }
    // Listener and sources go first, so Update works out the gains from this frame's positions.
    for (AudioSource* s : m_Sources) s->Sync();
    out.Update(Time::deltaTime());
}
