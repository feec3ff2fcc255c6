// Sound files: any bytes read as a WAV clip; a clip that loads holds every
// sample it claims.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<AudioClip> clip;
    try {
        clip = AudioClip::FromWavBytes("fuzz.wav", std::vector<std::uint8_t>(data, data + size));
    } catch (const AudioError&) {
        return 0;
    }
    float sum = 0.0f;
    for (std::int64_t f = 0; f < clip->Frames(); ++f)
        for (int c = 0; c < clip->Channels(); ++c) sum += std::fabs(clip->Sample(f, c));
    if (!std::isfinite(clip->Length()) || sum > static_cast<float>(clip->Frames() * clip->Channels()))
        __builtin_trap();
    return 0;
}
