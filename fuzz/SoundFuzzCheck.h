#pragma once
// What every loaded clip promises the mixer, checked on each fuzzed clip.
#include <cmath>

#include "engine/audio/AudioClip.h"

inline void CheckMixerClip(const AudioClip& clip) {
    if (clip.SampleRate() != AudioClip::kMixRate || clip.Channels() < 1 || clip.Channels() > 2 ||
        clip.Frames() < 1 || clip.Length() > AudioClip::kMaxSeconds + 1.0 || !std::isfinite(clip.Length()))
        __builtin_trap();
    for (std::int64_t f = 0; f < clip.Frames(); ++f)
        for (int c = 0; c < clip.Channels(); ++c) {
            const float s = clip.Sample(f, c);
            if (!std::isfinite(s) || s < -1.0f || s > 1.0f) __builtin_trap();
        }
}
