/*
 * Mixes the playing voices into interleaved stereo floats. Render first applies the waiting
 * commands, then adds up the voices and clamps the sum to -1..1. Voice state belongs to the thread
 * that calls Render; others push commands and read back atomics for each slot, which hold the
 * position, the peak and the serial of the last sound that ran out.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {
constexpr int kSerialShift = 40;
constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << kSerialShift) - 1;
constexpr double kFrameScale = 16.0;  // sub-frame resolution of reported positions
}  // namespace

AudioRenderer::AudioRenderer(const AudioMixer& mixer, int maxVoices, std::size_t queueCapacity)
    : m_Mixer(mixer),
      m_Voices(static_cast<std::size_t>(std::max(1, maxVoices))),
      m_Feedback(std::make_unique<Feedback[]>(m_Voices.size())),
      m_Commands(queueCapacity) {}

// The serial comes back with its low 24 bits only; callers must mask their own before comparing.
void AudioRenderer::Progress(int slot, std::uint32_t& serial, double& frame) const {
    std::uint64_t p = m_Feedback[static_cast<std::size_t>(slot)].progress.load(std::memory_order_acquire);
    serial = static_cast<std::uint32_t>(p >> kSerialShift);
    frame = static_cast<double>(p & kFrameMask) / kFrameScale;
}

void AudioRenderer::Apply(const VoiceCommand& c) {
    if (c.slot >= m_Voices.size()) return;
    Voice& v = m_Voices[c.slot];
    switch (c.type) {
        case VoiceCommand::Type::Play:
            v.clip = c.clip;
            v.position = c.position;
            v.serial = c.serial;
            v.playing = c.clip != nullptr;
            // Makes MixVoice start at the target gains instead of sliding from those of the slot's
            // previous sound.
            v.fresh = true;
            [[fallthrough]];
        case VoiceCommand::Type::Update:
            v.volume = c.volume;
            v.pitch = std::max(0.0f, c.pitch);
            v.gainLeft = c.gainLeft;
            v.gainRight = c.gainRight;
            v.group = c.group;
            v.loop = c.loop;
            break;
        case VoiceCommand::Type::Stop:
            // Does not touch the ended serial; that is reported only when a clip runs out.
            v.playing = false;
            break;
        case VoiceCommand::Type::Seek:
            v.position = c.position;
            v.serial = c.serial;
            break;
    }
    // Published at once, so Progress already answers for the new serial before any of it is mixed.
    if (c.type == VoiceCommand::Type::Play || c.type == VoiceCommand::Type::Seek) {
        auto packed = (static_cast<std::uint64_t>(v.serial & 0xFFFFFFu) << kSerialShift) |
                      (static_cast<std::uint64_t>(std::max(0.0, v.position) * kFrameScale) & kFrameMask);
        m_Feedback[c.slot].progress.store(packed, std::memory_order_release);
    }
}

void AudioRenderer::Render(float* out, int frames) {
    VoiceCommand c;
    std::uint64_t applied = 0;
    while (m_Commands.TryPop(c)) {
        Apply(c);
        ++applied;
    }
    // Added only after the commands have taken effect, since AudioOutput lets go of retired clips
    // by this count.
    if (applied) m_Processed.fetch_add(applied, std::memory_order_acq_rel);
    // A call for no frames is valid: it applies the commands and leaves the buffer alone.
    if (frames <= 0) return;

    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * 2);
    for (std::size_t i = 0; i < m_Voices.size(); ++i) {
        Voice& v = m_Voices[i];
        if (!v.playing) {
            m_Feedback[i].peak.store(0.0f, std::memory_order_relaxed);
            continue;
        }
        MixVoice(v, m_Feedback[i], out, frames);
    }
    float peak = 0.0f;
    for (int i = 0; i < frames * 2; ++i) {
        float s = std::clamp(out[i], -1.0f, 1.0f);
        out[i] = s;
        peak = std::max(peak, std::fabs(s));
    }
    m_OutputPeak.store(peak, std::memory_order_relaxed);
    m_Rendered.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

void AudioRenderer::MixVoice(Voice& v, Feedback& fb, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const std::int64_t clipFrames = clip.Frames();
    const double length = static_cast<double>(clipFrames);
    const int channels = clip.Channels();
    const float* data = clip.Data();
    // Clip frames to move for each output frame: at pitch 1, a 22050 Hz clip on a 44100 Hz output
    // steps by 0.5.
    const double step = static_cast<double>(v.pitch) * clip.SampleRate() / m_OutputRate;

    const float group = m_Mixer.EffectiveGain(v.group);
    const float targetLeft = v.volume * group * v.gainLeft;
    const float targetRight = v.volume * group * v.gainRight;
    if (v.fresh) {
        v.appliedLeft = targetLeft;
        v.appliedRight = targetRight;
        v.fresh = false;
    }
    float gl = v.appliedLeft, gr = v.appliedRight;
    // Gains slide to their targets over the block, as a sudden jump would click: from 1.0 to 0.5
    // in 500 frames is -0.001 a frame. Render has already ruled out zero frames.
    const float dl = (targetLeft - gl) / static_cast<float>(frames);
    const float dr = (targetRight - gr) / static_cast<float>(frames);

    double pos = v.position;
    float peak = 0.0f;
    bool ended = false;
    for (int i = 0; i < frames; ++i) {
        if (pos >= length) {
            if (v.loop && length > 0.0) {
                // A remainder, because a large step can pass the end by more than one length:
                // 250.5 in a clip of 100 frames becomes 50.5.
                pos = std::fmod(pos, length);
            } else {
                ended = true;
                break;
            }
        }
        const auto i0 = static_cast<std::int64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        std::int64_t i1 = i0 + 1;
        // The last frame blends into the first when looping; otherwise it blends with itself, so
        // nothing is read past the data.
        if (i1 >= clipFrames) i1 = v.loop ? 0 : i0;
        float left, right;
        if (channels == 1) {
            const float a = data[i0], b = data[i1];
            const float s = a + (b - a) * frac;
            left = s * gl;
            right = s * gr;
        } else {
            const float* fa = data + i0 * 2;
            const float* fb2 = data + i1 * 2;
            left = (fa[0] + (fb2[0] - fa[0]) * frac) * gl;
            right = (fa[1] + (fb2[1] - fa[1]) * frac) * gr;
        }
        out[2 * i] += left;
        out[2 * i + 1] += right;
        peak = std::max(peak, std::max(std::fabs(left), std::fabs(right)));
        gl += dl;
        gr += dr;
        pos += step;
    }
    // A clip that runs out exactly with the block is reported now, not one block later.
    if (!ended && pos >= length && !v.loop) ended = true;
    // Stores the exact targets, so rounding from the repeated additions does not carry over.
    v.appliedLeft = targetLeft;
    v.appliedRight = targetRight;
    v.position = ended ? length : pos;
    fb.peak.store(peak, std::memory_order_relaxed);
    auto packed = (static_cast<std::uint64_t>(v.serial & 0xFFFFFFu) << kSerialShift) |
                  (static_cast<std::uint64_t>(v.position * kFrameScale) & kFrameMask);
    fb.progress.store(packed, std::memory_order_release);
    if (ended) {
        v.playing = false;
        // The full serial goes out here, and AudioOutput matches it against the slot's latest one.
        fb.ended.store(v.serial, std::memory_order_release);
    }
}
