/*
 * Tests the SDL backend without needing a sound card. One test plays a tone through SDL's disk
 * driver and measures the raw file it leaves; the other names a driver that does not exist and
 * expects the silent backend in its place. Both pick the driver through environment variables,
 * which must be set before the AudioOutput is built.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace {

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        // The old value is copied into a string, as the pointer from getenv may not survive
        // setenv. An empty optional marks a variable that was not set, so the destructor removes
        // it again.
        const char* old = std::getenv(name);
        m_Saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto& [name, value] : m_Saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

// Lists the drivers built into SDL, which says nothing about whether one can be opened.
bool HasAudioDriver(const char* name) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (std::string(SDL_GetAudioDriver(i)) == name) return true;
    return false;
}

std::shared_ptr<const AudioClip> Tone(float seconds) {
    const int rate = 22050;
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / rate);
    return std::make_shared<AudioClip>("tone", rate, 1, std::move(s));
}

}  // namespace

TEST(SdlAudio, DiskDriverWritesWhatIsPlayed) {
    if (!HasAudioDriver("disk")) GTEST_SKIP() << "SDL was built without the disk audio driver";
    const std::string file = ::testing::TempDir() + "hatheist_disk_audio.raw";
    // Clears any leftover, so a file found later comes from this run.
    std::remove(file.c_str());
    {
        // Declared before the output, so the output is destroyed first and the variables stay in
        // place until the device is closed.
        ScopedEnv env;
        env.Set("SDL_AUDIODRIVER", "disk");
        env.Set("SDL_DISKAUDIOFILE", file);
        env.Set("SDL_DISKAUDIODELAY", "0");
        AudioOutput out(AudioBackendKind::Sdl);
        if (!out.FallbackReason().empty()) GTEST_SKIP() << out.FallbackReason();
        ASSERT_STREQ(out.BackendName(), "sdl");
        VoiceId v = out.CreateVoice();
        out.SetClip(v, Tone(0.2f));
        out.Play(v);
        // The disk driver runs faster than real time; this only bounds a hang.
        for (int i = 0; i < 5000 && out.IsPlaying(v); ++i) {
            // No game time passes here: the voice ends because the device itself draws the
            // samples.
            out.Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(out.IsPlaying(v));
    }
    // Opened only after the block above has closed the device and, with it, the file.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no output file";
    std::vector<float> samples;
    float buffer[4096];
    float peak = 0.0f;
    // The last read usually comes up short and fails, but gcount still reports its bytes; the read
    // after that yields none and ends the loop.
    while (in.read(reinterpret_cast<char*>(buffer), sizeof(buffer)) || in.gcount() > 0) {
        auto n = static_cast<std::size_t>(in.gcount()) / sizeof(float);
        for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(buffer[i]));
    }
    // The tone peaks at 0.5; the margins leave room for resampling, yet would catch silence or
    // doubled output.
    EXPECT_GT(peak, 0.4f);
    EXPECT_LE(peak, 0.51f);
    std::remove(file.c_str());
}

TEST(SdlAudio, FallsBackToSilentWhenNoDeviceOpens) {
    ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    AudioOutput out(AudioBackendKind::SdlOrSilent, 8, 1000);
    EXPECT_STREQ(out.BackendName(), "silent");
    EXPECT_FALSE(out.FallbackReason().empty());
    // and keeps working
    VoiceId v = out.CreateVoice();
    out.SetClip(v, Tone(0.2f));
    out.Play(v);
    // Half of the 0.2 s tone is played, so the voice must still be running and audible.
    out.Update(0.1f);
    EXPECT_TRUE(out.IsPlaying(v));
    EXPECT_GT(out.VoicePeak(v), 0.4f);
}
