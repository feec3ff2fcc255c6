// Sound files: any bytes read as a WAV clip. A clip that loads is in the
// mixer's format (its rate, mono or stereo) and holds only finite samples
// within -1..1, every one it claims.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SoundFuzzCheck.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<AudioClip> clip;
    try {
        clip = AudioClip::FromWavBytes("fuzz.wav", std::vector<std::uint8_t>(data, data + size));
    } catch (const AudioError&) {
        return 0;
    }
    CheckMixerClip(*clip);
    return 0;
}
