// Cost of the audio callback: 64 voices mixed into 48 kHz stereo blocks.
// "core_share" is the part of one CPU core (0..1; "core_percent" the same in %) the callback needs to keep
// up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"

namespace {

constexpr int kOutputRate = 48000;

// One second of a sine, since the sample count equals the rate. The step is 0.05 radians per
// sample times index + 1, so index 0 sounds at about 175 Hz and index 7 at about 1404 Hz.
std::shared_ptr<const AudioClip> MakeClip(int index) {
    const int rate = 22050;
    std::vector<float> s(rate);
    for (int i = 0; i < rate; ++i)
        s[static_cast<std::size_t>(i)] = 0.2f * std::sin(0.05f * static_cast<float>(i * (index + 1)));
    return std::make_shared<AudioClip>("bench", rate, 1, std::move(s));
}

void BM_MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    AudioMixer mixer;
    mixer.AddDefaultGroups();
    mixer.SetFloat("Volume-Loop", 0.0f);
    AudioRenderer renderer(mixer, voices);
    renderer.SetOutputRate(kOutputRate);
    // The commands carry bare pointers, so this vector keeps the clips alive while the renderer
    // mixes them.
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < voices; ++i) {
        clips.push_back(MakeClip(i % 8));
        VoiceCommand c;
        c.type = VoiceCommand::Type::Play;
        c.slot = static_cast<std::uint32_t>(i);
        c.serial = static_cast<std::uint32_t>(i + 1);
        c.clip = clips.back().get();
        c.pitch = 0.8f + 0.01f * static_cast<float>(i);  // every voice resamples
        // Without looping, the one-second clips would run out and later blocks would mix fewer
        // voices than the benchmark claims.
        c.loop = true;
        c.volume = 0.5f;
        c.gainLeft = 0.7f;
        c.gainRight = 1.0f;
        c.group = 1 + i % 5;
        renderer.Push(c);
    }
    std::vector<float> out(static_cast<std::size_t>(block) * 2);
    for (auto _ : state) {
        renderer.Render(out.data(), block);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double audioSecondsPerBlock = static_cast<double>(block) / kOutputRate;
    // The inverted rate comes out as time per block divided by the audio seconds in it. A block of
    // 512 lasts 10.67 ms, so a render of 0.5 ms gives about 0.047; dividing the seconds by 100
    // below turns that into 4.7.
    state.counters["core_share"] = benchmark::Counter(
        audioSecondsPerBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The same as a percentage, easier to read in the table.
    state.counters["core_percent"] =
        benchmark::Counter(audioSecondsPerBlock / 100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// Each pair is voices, then frames per block. Wall-clock time is used because the callback's
// deadline is in real time.
BENCHMARK(BM_MixVoices)->Args({64, 512})->Args({64, 256})->Args({16, 512})->UseRealTime();

BENCHMARK_MAIN();
