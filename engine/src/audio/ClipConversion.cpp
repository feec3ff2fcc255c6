/*
 * Turns one block of decoded, interleaved samples into a float clip at the mixer's rate, in mono
 * or stereo. ConvertForMixer checks the format, works out how long the result must be, then either
 * copies the data as it is or feeds it piece by piece through an SDL audio stream, with Drain
 * emptying the stream after each piece. On both paths the samples are made finite and limited to
 * -1 to 1 before the clip takes them over. The failures it tests for leave as an AudioError whose
 * text starts with the clip's name.
 */
#include "audio/ClipConversion.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace {

struct StreamCloser {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

// Moves what the stream has ready onto the end of `out`.
void Drain(SDL_AudioStream* stream, std::vector<float>& out, const std::string& name) {
    for (int ready = SDL_AudioStreamAvailable(stream); ready > 0; ready = SDL_AudioStreamAvailable(stream)) {
        const std::size_t at = out.size();
        // Grown by what is ready, then cut below to what really came, so a short read leaves no
        // stray zeros inside the sound. 4096 ready bytes grow the vector by 1024 floats.
        out.resize(at + static_cast<std::size_t>(ready) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, out.data() + at, ready);
        if (got < 0) throw AudioError(name + ": sample conversion failed (" + SDL_GetError() + ")");
        out.resize(at + static_cast<std::size_t>(got) / sizeof(float));
        // A positive count that yields no bytes would otherwise keep this loop turning forever.
        if (got == 0) break;
    }
}

}  // namespace

void CheckSoundFormat(const std::string& name, const char* kind, int channels, int rate) {
    if (channels < 1 || channels > AudioClip::kMaxFileChannels)
        throw AudioError(name + ": unsupported " + kind + " channel count " + std::to_string(channels) +
                         " (1 to " + std::to_string(AudioClip::kMaxFileChannels) +
                         "; more than two are mixed down to stereo)");
    if (rate < AudioClip::kMinFileRate || rate > AudioClip::kMaxFileRate)
        throw AudioError(name + ": unsupported " + kind + " sample rate " + std::to_string(rate) + " Hz (" +
                         std::to_string(AudioClip::kMinFileRate) + " to " +
                         std::to_string(AudioClip::kMaxFileRate) + " Hz are played)");
}

std::shared_ptr<AudioClip> ConvertForMixer(const std::string& name, const char* kind, std::uint16_t format,
                                           int channels, int rate, const void* data, std::size_t bytes) {
    // Must come first: the code below divides by the rate and narrows the channel count to a
    // Uint8.
    CheckSoundFormat(name, kind, channels, rate);
    // One sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes. The division below
    // drops a partial frame at the end, so 10 such bytes count as 2 frames.
    const std::size_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<std::size_t>(channels);
    const std::size_t frames = frameBytes > 0 ? bytes / frameBytes : 0;
    if (frames == 0) throw AudioError(name + ": " + kind + " file holds no samples");
    if (static_cast<double>(frames) > AudioClip::kMaxSeconds * rate)
        throw AudioError(name + ": " + kind + " file is longer than " +
                         std::to_string(static_cast<int>(AudioClip::kMaxSeconds)) + " s");

    const int outChannels = channels == 1 ? 1 : 2;
    // Length scales with the rates: 1000 frames at half of kMixRate become 2000. The minimum of 1
    // keeps a tiny high-rate sound from rounding down to an empty clip.
    const auto target = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(static_cast<double>(frames) * AudioClip::kMixRate / rate)));
    std::vector<float> out;
    // Already in the mixer's format, so the bytes can be copied without a stream.
    if (format == AUDIO_F32SYS && channels == outChannels && rate == AudioClip::kMixRate) {
        out.resize(frames * static_cast<std::size_t>(channels));
        std::memcpy(out.data(), data, out.size() * sizeof(float));
    } else {
        // Held by a unique_ptr so that the throws below still free the stream.
        std::unique_ptr<SDL_AudioStream, StreamCloser> stream(
            SDL_NewAudioStream(static_cast<SDL_AudioFormat>(format), static_cast<Uint8>(channels), rate,
                               AUDIO_F32SYS, static_cast<Uint8>(outChannels), AudioClip::kMixRate));
        if (!stream)
            throw AudioError(name + ": cannot convert " + kind + " samples (" + SDL_GetError() + ")");
        out.reserve((target + 64) * static_cast<std::size_t>(outChannels));
        // In pieces, so no single call is asked for more than an int of bytes.
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        const auto* p = static_cast<const std::uint8_t*>(data);
        const std::size_t total = frames * frameBytes;
        for (std::size_t at = 0; at < total;) {
            // SDL refuses a put that ends inside a frame, so the piece is cut to whole frames:
            // with 12-byte frames 1048576 leaves 4 over, and each full piece is 1048572 bytes.
            const std::size_t n = std::min(kPiece - kPiece % frameBytes, total - at);
            if (SDL_AudioStreamPut(stream.get(), p + at, static_cast<int>(n)) != 0)
                throw AudioError(name + ": sample conversion failed (" + SDL_GetError() + ")");
            at += n;
            Drain(stream.get(), out, name);
        }
        // The resampler holds back its look-ahead even through a flush: push
        // silence after the sound so its tail comes out, then cut to length.
        if (rate != AudioClip::kMixRate) {
            // Counted in frames of the source rate: a file at twice kMixRate gets 512 * (2 + 2) =
            // 2048, one below kMixRate gets 1024.
            const std::size_t padFrames = 512 * static_cast<std::size_t>(rate / AudioClip::kMixRate + 2);
            // Unsigned 8-bit samples rest at 0x80, the middle of their range; zero there would be
            // a full negative swing.
            std::vector<std::uint8_t> silence(padFrames * frameBytes, format == AUDIO_U8 ? 0x80 : 0x00);
            if (SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(silence.size())) != 0)
                throw AudioError(name + ": sample conversion failed (" + SDL_GetError() + ")");
        }
        if (SDL_AudioStreamFlush(stream.get()) != 0)
            throw AudioError(name + ": sample conversion failed (" + SDL_GetError() + ")");
        Drain(stream.get(), out, name);
        // Cuts off the padding, or fills up with silence if the stream gave less than the target.
        out.resize(target * static_cast<std::size_t>(outChannels), 0.0f);
    }
    // Float files may hold anything; one bad value must not poison the mix.
    for (float& s : out) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::make_shared<AudioClip>(name, AudioClip::kMixRate, outChannels, std::move(out));
}
