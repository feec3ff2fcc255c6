#pragma once
// The one road from decoded samples to a clip: SDL's audio stream converts
// any sample format, rate and channel count the readers give into the
// mixer's format (float, AudioClip::kMixRate, mono or stereo).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AudioClip;

// Throws AudioError naming the file when a rate or channel count is out of
// what we play. `kind` names the file type in messages ("WAV", "Ogg").
void CheckSoundFormat(const std::string& name, const char* kind, int channels, int rate);

// `format` is an SDL_AudioFormat; `data` holds interleaved frames.
std::shared_ptr<AudioClip> ConvertForMixer(const std::string& name, const char* kind, std::uint16_t format,
                                           int channels, int rate, const void* data, std::size_t bytes);
