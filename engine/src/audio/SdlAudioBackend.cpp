/*
 * Plays the renderer's mix through an SDL device: SDL asks for each block through Callback, which
 * passes the buffer straight to the renderer. Open first closes what an earlier Open left, and a
 * failed Open leaves no device behind.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRenderer.h"

bool SdlAudioBackend::Open(AudioRenderer& renderer, std::string& error) {
    Close();
    // Started here only if nothing else has done so; m_OwnsSubsystem remembers it, so that Close
    // does not shut down audio another part started.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("SDL audio init failed: ") + SDL_GetError();
            return false;
        }
        m_OwnsSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Format, channels and rate stay ours, the clips' own: SDL converts for
    // a device that wants something else.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0) {
        error = std::string("SDL audio device open failed: ") + SDL_GetError();
        if (m_OwnsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_OwnsSubsystem = false;
        return false;
    }
    m_SampleRate = have.freq;
    m_Renderer = &renderer;
    renderer.SetOutputRate(have.freq);
    // SDL opens a device paused. Starting it last means the callback finds m_Renderer and the
    // output rate already set.
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SdlAudioBackend::Close() {
    if (m_Device != 0) {
        SDL_CloseAudioDevice(m_Device);  // waits for a running callback
        m_Device = 0;
    }
    // Only after the device is closed, since a running callback still uses this pointer.
    m_Renderer = nullptr;
    if (m_OwnsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_OwnsSubsystem = false;
    }
}

void SdlAudioBackend::Callback(void* user, std::uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudioBackend*>(user);
    // Two float channels make 8 bytes a frame, so 4096 bytes are 512 frames.
    const int frames = length / static_cast<int>(sizeof(float) * 2);
    self->m_Renderer->Render(reinterpret_cast<float*>(stream), frames);
}
