#pragma once
// Renders into a scratch buffer as game time passes and throws the sound away:
// play positions, ends of clips and levels behave as if heard.
#include <vector>

#include "engine/audio/AudioBackend.h"

class SilentAudioBackend : public AudioBackend {
public:
    explicit SilentAudioBackend(int sampleRate = 48000) : m_SampleRate(sampleRate) {}
    bool Open(AudioRenderer& renderer, std::string& error) override;
    void Close() override { m_Renderer = nullptr; }
    void Advance(float gameDeltaTime) override;
    const char* Name() const override { return "silent"; }
    bool IsRealtime() const override { return false; }

private:
    AudioRenderer* m_Renderer = nullptr;
    int m_SampleRate;
    double m_Pending = 0.0;  // frames owed but not yet rendered
    std::vector<float> m_Scratch;
};
