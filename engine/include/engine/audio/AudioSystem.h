#pragma once
// The engine's sound: owns the output (SDL device or the silent backend) and
// the mixer, keeps sources and the listener in step with their objects once
// a frame, and advances play by the frame's game time.
//
// Backend choice: a headless engine (EngineConfig::headless) is always
// silent; otherwise SDL's device, falling back to silent when none opens.
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/EngineSystem.h"

class AudioListener;
class AudioSource;
struct EngineConfig;

class AudioSystem : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The system of the current engine, or null (no engine, or audio disabled).
    static AudioSystem* Get();
    static AudioBackendKind BackendFor(const EngineConfig& config);

    AudioOutput& Output();
    AudioMixer& Mixer() { return Output().Mixer(); }

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void SetListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    AudioListener* Listener() const { return m_Listeners.empty() ? nullptr : m_Listeners.back(); }

    void LateFrame() override;

private:
    void LoadMixerLayout(AudioMixer& mixer);

    std::unique_ptr<AudioOutput> m_Output;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioListener*> m_Listeners;  // enabled ones, in enable order
};
