// WAV files through SDL's own loader. Before it, a walk over the chunks
// tells a torn or truncated file apart from one SDL does not play, so the
// error says which.
#include <SDL.h>

#include <cstring>

#include "audio/ClipConversion.h"
#include "engine/audio/AudioClip.h"

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Checks the RIFF layout and the format's rate and channels.
void CheckLayout(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::size_t size = bytes.size();
    const std::uint8_t* b = bytes.data();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        throw AudioError(name + ": not a WAV file (no RIFF/WAVE header)");
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = b + pos;
        const std::uint32_t chunkSize = ReadU32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16)
                throw AudioError(name + ": torn WAV file (format chunk cut short)");
            if (ReadU16(b + body) == kFormatExtensible && (chunkSize < 40 || available < 40))
                throw AudioError(name + ": torn WAV file (format chunk cut short)");
            CheckSoundFormat(name, "WAV", ReadU16(b + body + 2),
                             static_cast<int>(std::min<std::uint32_t>(ReadU32(b + body + 4), INT32_MAX)));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw AudioError(name + ": WAV data chunk comes before its format chunk");
            if (chunkSize > available)
                throw AudioError(name + ": torn WAV file (data chunk declares " + std::to_string(chunkSize) +
                                 " bytes, only " + std::to_string(available) + " present)");
            if (chunkSize == 0) throw AudioError(name + ": WAV file holds no samples");
            return;
        }
        // Chunks are padded to an even size; a chunk running past the end
        // ends the walk (checked before adding, so no size can wrap).
        if (chunkSize >= available) break;
        pos = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat) throw AudioError(name + ": WAV file has no format chunk");
    throw AudioError(name + ": WAV file has no data chunk (torn file?)");
}

// Sets an SDL hint only when it differs (SDL_Quit clears them), so a load
// rarely touches SDL's hint list while its audio thread runs.
void Hint(const char* name, const char* value) {
    const char* now = SDL_GetHint(name);
    if (!now || std::strcmp(now, value) != 0) SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes) {
    CheckLayout(name, bytes);
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw AudioError(name + ": WAV file too large");
    // Ours, whatever the environment says: a short data chunk is an error,
    // the RIFF size (often wrong in real files) is not, and a compressed
    // file's sample count is the one its fact chunk gives.
    Hint(SDL_HINT_WAVE_TRUNCATION, "strict");
    Hint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "ignore");
    Hint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");

    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) throw AudioError(name + ": cannot read WAV file (" + SDL_GetError() + ")");
    SDL_AudioSpec layout{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(in, 1, &layout, &samples, &length))
        throw AudioError(name + ": unsupported or damaged WAV file (" + SDL_GetError() + ")");
    struct Free {
        Uint8* p;
        ~Free() { SDL_FreeWAV(p); }
    } release{samples};
    return ConvertForMixer(name, "WAV", layout.format, layout.channels, layout.freq, samples, length);
}
