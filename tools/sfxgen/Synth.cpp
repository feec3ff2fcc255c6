/*
 * Builds sounds by summing tones and filtered noise into one sample buffer, then turns it into
 * 16-bit mono WAV. Tone and Noise generate the samples and mix them in through Add, while Note and
 * Voice are layers of Tone calls. Layers can add up past full scale, so Normalize belongs after
 * the last of them and before Pcm, which clips. Noise draws on one generator shared by all sounds,
 * so the order of Noise calls affects the result.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Phase counts whole cycles, not radians; taking off the floor leaves the position within the
// current cycle, for negative phases too.
float Osc(Wave wave, float phase) {
    float p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Triangle:
            // Starts at its peak: p = 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
            return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        case Wave::Square:
            return p < 0.5f ? 0.6f : -0.6f;  // quieter: squares sound loud
        case Wave::Saw:
            return (2.0f * p - 1.0f) * 0.7f;
    }
    return 0.0f;
}

// Deterministic noise, so regenerated files are identical.
struct Lcg {
    std::uint32_t state = 12345u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which are the least random in this kind of generator. The
        // remaining 24 bits map to -1 up to just under 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};
Lcg g_Noise;

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void PutU32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}

}  // namespace

// Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
float MidiToHz(int midi) { return 440.0f * std::pow(2.0f, (static_cast<float>(midi) - 69.0f) / 12.0f); }

// Multiplies three independent curves; a stage set to zero is left out. Decay is the time to fall
// to about 37%, and it runs from the start, alongside the attack. Release counts back from
// `length`, so the sound reaches zero exactly there.
float EnvelopeAt(const Envelope& env, float t, float length) {
    float a = env.attack > 0.0f ? std::min(1.0f, t / env.attack) : 1.0f;
    float d = env.decay > 0.0f ? std::exp(-t / env.decay) : 1.0f;
    float r = env.release > 0.0f ? std::clamp((length - t) / env.release, 0.0f, 1.0f) : 1.0f;
    return a * d * r;
}

Sound::Sound(float seconds, bool circular)
    : m_Samples(static_cast<std::size_t>(seconds * kRate), 0.0f), m_Circular(circular) {}

// Outside a circular sound, samples beyond either end are dropped. In a circular one of 10
// samples, index -3 becomes 7; the second modulo is needed because % keeps the minus sign. A
// circular sound must not be empty, as n is the divisor.
void Sound::Add(std::int64_t index, float value) {
    const auto n = static_cast<std::int64_t>(m_Samples.size());
    if (m_Circular) index = ((index % n) + n) % n;  // tails wrap into the start of a loop
    if (index >= 0 && index < n) m_Samples[static_cast<std::size_t>(index)] += value;
}

// The pitch moves by equal ratios: from 200 to 800 Hz it passes 400 halfway. f0 must not be zero,
// and f1 needs the same sign. `vibrato` is a swing in Hz, 5.5 times a second.
void Sound::Tone(float start, float length, float f0, float f1, Wave wave, float level, Envelope env,
                 float vibrato) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(length * kRate);
    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate;
        float u = length > 0.0f ? t / length : 0.0f;
        // Exponential glide sounds even to the ear.
        float f = f0 * std::pow(f1 / f0, u) + vibrato * std::sin(kTwoPi * 5.5f * t);
        // Adding up the phase step by step keeps the wave continuous while the frequency changes;
        // f * t would make it jump.
        phase += f / kRate;
        Add(first + i, level * EnvelopeAt(env, t, length) * Osc(wave, static_cast<float>(phase)));
    }
}

void Sound::Noise(float start, float length, float c0, float c1, float level, Envelope env) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(length * kRate);
    float lp = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate;
        float cut = c0 + (c1 - c0) * (length > 0.0f ? t / length : 0.0f);
        // One-pole low-pass: a cutoff of 0 gives k = 0 and silence, while a high one brings k near
        // 1 and lets the noise through almost unchanged.
        float k = 1.0f - std::exp(-kTwoPi * cut / kRate);
        lp += k * (g_Noise.Next() - lp);
        Add(first + i, level * EnvelopeAt(env, t, length) * lp * 2.0f);
    }
}

void Sound::Note(float start, float length, int midi, float level, Wave wave, float vibrato) {
    float f = MidiToHz(midi);
    // Times scale with the note so short ones still fade fully: release is 0.05 s for a one-second
    // note but 0.03 s for one of 0.1 s.
    Envelope env{0.01f, length * 0.6f, std::min(0.05f, length * 0.3f)};
    Tone(start, length, f, f, wave, level, env, vibrato);
    // The octave above dies away faster than the base tone, so the note starts bright and mellows.
    Tone(start, length, f * 2.0f, f * 2.0f, Wave::Sine, level * 0.25f,
         Envelope{0.005f, length * 0.25f, 0.03f});
}

void Sound::Voice(float start, float length, float f0, float f1, float level, float vowel) {
    // Harmonics weighted by two formant bumps: enough to read as a cheerful squeak of a voice.
    const float formant1 = 500.0f + 400.0f * vowel, formant2 = 1500.0f + 900.0f * vowel;
    Envelope env{0.03f, 0.0f, std::min(0.08f, length * 0.4f)};
    // Weights come from the starting pitch and stay fixed while the voice glides.
    for (int h = 1; h <= 8; ++h) {
        float fh = f0 * static_cast<float>(h);
        float w = std::exp(-std::pow((fh - formant1) / 350.0f, 2.0f)) +
                  0.6f * std::exp(-std::pow((fh - formant2) / 500.0f, 2.0f));
        // A small floor keeps harmonics far from both bumps audible.
        w += 0.15f / static_cast<float>(h);
        // Vibrato is 2% of each harmonic's own frequency, so all eight swing together and stay
        // multiples of the base.
        Tone(start, length, fh, f1 * static_cast<float>(h), Wave::Sine, level * w, env, 0.02f * fh);
    }
}

// Quiet sounds are raised as well as loud ones lowered. Silence returns early, since there is no
// peak to divide by.
void Sound::Normalize(float peak) {
    float m = 0.0f;
    for (float s : m_Samples) m = std::max(m, std::fabs(s));
    if (m <= 0.0f) return;
    for (float& s : m_Samples) s *= peak / m;
}

std::vector<std::int16_t> Sound::Pcm() const {
    std::vector<std::int16_t> out(m_Samples.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(m_Samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

bool WriteWav(const std::string& path, const Sound& sound) {
    auto pcm = sound.Pcm();
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    PutU32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    // Format 1 is plain PCM; the next 1 is the channel count. With one 16-bit channel a frame is 2
    // bytes, so the byte rate below is twice kRate.
    PutU16(out, 1);
    PutU16(out, 1);
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, bytes);
    for (std::int16_t s : pcm) PutU16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}
