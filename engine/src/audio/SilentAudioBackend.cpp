#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioRenderer.h"

namespace {
constexpr int kBlockFrames = 1024;
}

bool SilentAudioBackend::Open(AudioRenderer& renderer, std::string&) {
    m_Renderer = &renderer;
    m_Renderer->SetOutputRate(m_SampleRate);
    m_Scratch.assign(static_cast<std::size_t>(kBlockFrames) * 2, 0.0f);
    m_Pending = 0.0;
    return true;
}

void SilentAudioBackend::Advance(float gameDeltaTime) {
    if (!m_Renderer) return;
    if (gameDeltaTime > 0.0f) m_Pending += static_cast<double>(gameDeltaTime) * m_SampleRate;
    auto frames = static_cast<long long>(std::floor(m_Pending));
    m_Pending -= static_cast<double>(frames);
    // Even with nothing owed, one empty render applies the queued commands so
    // a voice started while paused reports its state at once.
    if (frames == 0) {
        m_Renderer->Render(m_Scratch.data(), 0);
        return;
    }
    while (frames > 0) {
        int n = static_cast<int>(std::min<long long>(frames, kBlockFrames));
        m_Renderer->Render(m_Scratch.data(), n);
        frames -= n;
    }
}
