#pragma once
// A tiny synthesiser for our sound effects and music: oscillators, noise,
// envelopes, notes and a circular mix buffer for loops that join seamlessly.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw };

struct Envelope {
    float attack = 0.005f;  // seconds to full level
    float decay = 0.0f;     // exponential decay time constant (0 = hold)
    float release = 0.02f;  // linear fade at the end
};

class Sound {
public:
    explicit Sound(float seconds, bool circular = false);

    // A tone gliding from f0 to f1 (Hz); vibrato in Hz of depth at 5.5 Hz.
    void Tone(float start, float length, float f0, float f1, Wave wave, float level, Envelope env = {},
              float vibrato = 0.0f);
    // Noise through a one-pole low-pass whose cut-off glides from c0 to c1 (Hz).
    void Noise(float start, float length, float c0, float c1, float level, Envelope env = {});
    // A note by MIDI number with a soft bell-like timbre.
    void Note(float start, float length, int midi, float level, Wave wave = Wave::Triangle,
              float vibrato = 0.0f);
    // A little "voice": tone through two formants, with vibrato.
    void Voice(float start, float length, float f0, float f1, float level, float vowel = 0.5f);

    void Normalize(float peak);
    std::vector<std::int16_t> Pcm() const;
    const std::vector<float>& Samples() const { return m_Samples; }
    float Seconds() const { return static_cast<float>(m_Samples.size()) / kRate; }

private:
    void Add(std::int64_t index, float value);
    std::vector<float> m_Samples;
    bool m_Circular;
};

float MidiToHz(int midi);
float EnvelopeAt(const Envelope& env, float t, float length);
bool WriteWav(const std::string& path, const Sound& sound);
