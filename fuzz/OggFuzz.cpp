// Sound files: any bytes read as an Ogg Vorbis clip, held to the same
// promises as a WAV clip.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SoundFuzzCheck.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<AudioClip> clip;
    try {
        clip = AudioClip::FromOggBytes("fuzz.ogg", std::vector<std::uint8_t>(data, data + size));
    } catch (const AudioError&) {
        return 0;
    }
    CheckMixerClip(*clip);
    return 0;
}
