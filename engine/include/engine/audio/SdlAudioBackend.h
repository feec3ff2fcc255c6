/*
 * Lets the sound device, not game time, set the pace at which an AudioRenderer mixes, from Open
 * until Close.
 */
#pragma once
// SDL2's audio device: 32-bit float stereo, mixed in SDL's callback.
#include <cstdint>

#include "engine/audio/AudioBackend.h"

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    // AudioOutput declares its renderer before its backend, so this Close runs while the renderer
    // still exists.
    ~SdlAudioBackend() override { Close(); }
    bool Open(AudioRenderer& renderer, std::string& error) override;
    void Close() override;
    void Advance(float) override {}
    const char* Name() const override { return "sdl"; }
    bool IsRealtime() const override { return true; }
    int SampleRate() const { return m_SampleRate; }

private:
    // SDL gives length in bytes: a stereo float frame takes 8, so 4096 bytes are 512 frames.
    static void Callback(void* user, std::uint8_t* stream, int length);
    AudioRenderer* m_Renderer = nullptr;
    std::uint32_t m_Device = 0;
    bool m_OwnsSubsystem = false;
    int m_SampleRate = 0;
};
