// Real sound files made by other programs (sox, espeak-ng), in the
// encodings, rates and channel counts people hand us, each decoded, played
// through the mixer at the right length and pitch, or refused with a line
// that says why. The files are made at test time; without sox the tests
// skip (scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/core/Assets.h"
#include "support/TestEngine.h"

namespace {

bool HasProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

bool Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pitch of a tone on one channel: the mean period between rising
// zero crossings (past a band around zero, so coding noise is not counted),
// leaving out periods far from the median: sox's own IMA encoder puts a
// stray sample at some block starts of a stereo file, and that must not
// read as a wrong pitch. `clean` is the share of periods kept.
double Pitch(const std::vector<float>& interleaved, int channels, int channel, double& clean) {
    std::vector<double> rises;
    int side = 0;
    float last = 0.0f;
    std::size_t frame = 0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size();
         i += static_cast<std::size_t>(channels), ++frame) {
        const float s = interleaved[i];
        if (s < -0.2f) side = -1;
        if (side == -1 && last <= 0.0f && s > 0.0f) {
            rises.push_back(static_cast<double>(frame) - s / (s - last));
            side = 1;
        }
        last = s;
    }
    std::vector<double> periods;
    for (std::size_t i = 1; i < rises.size(); ++i) periods.push_back(rises[i] - rises[i - 1]);
    if (periods.empty()) return clean = 0.0;
    std::vector<double> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double sum = 0.0;
    int kept = 0;
    for (double p : periods)
        if (std::fabs(p - median) < 0.15 * median) sum += p, ++kept;
    clean = static_cast<double>(kept) / static_cast<double>(periods.size());
    return AudioClip::kMixRate / (sum / kept);
}

// Plays the clip through the mixing core at the mix rate, as the game
// does, and returns the stereo output up to the block in which it ended.
std::vector<float> PlayThrough(const AudioClip& clip, int& framesPlayed) {
    AudioMixer mixer;
    AudioRenderer renderer(mixer, 1);
    renderer.SetOutputRate(AudioClip::kMixRate);
    VoiceCommand play;
    play.type = VoiceCommand::Type::Play;
    play.serial = 1;
    play.clip = &clip;
    EXPECT_TRUE(renderer.Push(play));
    constexpr int kBlock = 64;
    std::vector<float> out;
    framesPlayed = 0;
    while (renderer.EndedSerial(0) != 1 && framesPlayed < 60 * AudioClip::kMixRate) {
        out.resize(out.size() + kBlock * 2);
        renderer.Render(out.data() + out.size() - kBlock * 2, kBlock);
        framesPlayed += kBlock;
    }
    return out;
}

// Writes the checksum of the first Ogg page (CRC-32, polynomial 0x04C11DB7,
// MSB first, over the page with the checksum field zero), so a page changed
// on purpose is still well-formed.
void SealFirstPage(std::vector<std::uint8_t>& b) {
    std::size_t length = 27 + b[26];
    for (std::size_t i = 0; i < b[26]; ++i) length += b[27 + i];
    std::fill(b.begin() + 22, b.begin() + 26, 0);
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(b[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k) b[22 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasProgram("sox")) GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh installs it)";
        m_Dir = MakeTempDir("hh-sound-files");
    }
    void TearDown() override {
        if (!m_Dir.empty()) std::filesystem::remove_all(m_Dir);
    }
    // sox with no input: `format` are its output options, `synth` what to make.
    std::string Make(const std::string& file, const std::string& format, const std::string& synth) {
        const std::string path = m_Dir + "/" + file;
        EXPECT_TRUE(Shell("sox -D -n " + format + " " + Quoted(path) + " synth " + synth)) << file;
        return path;
    }
    std::string m_Dir;
};

struct Played {
    const char* file;
    const char* format;  // sox output options
    const char* synth;
    double seconds;
    int channels;           // of the clip: 1, or 2 for stereo and mixed-down files
    std::vector<float> hz;  // tone per clip channel
};

}  // namespace

TEST_F(SoundFiles, EveryEncodingRateAndLayoutPlaysAtItsLengthAndPitch) {
    const std::vector<Played> cases = {
        // Encodings, mono at 22.05 kHz.
        {"u8.wav", "-r 22050 -c 1 -b 8 -e unsigned-integer", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"s16.wav", "-r 22050 -c 1 -b 16 -e signed-integer", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"s24.wav", "-r 22050 -c 1 -b 24 -e signed-integer", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"s32.wav", "-r 22050 -c 1 -b 32 -e signed-integer", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"f32.wav", "-r 22050 -c 1 -b 32 -e floating-point", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"ima.wav", "-r 22050 -c 1 -e ima-adpcm", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"ms.wav", "-r 22050 -c 1 -e ms-adpcm", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"alaw.wav", "-r 22050 -c 1 -e a-law", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"ulaw.wav", "-r 22050 -c 1 -e u-law", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        // Rates, stereo with a different tone on each side.
        {"8k.wav", "-r 8000 -c 2 -b 16", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        {"22k.wav", "-r 22050 -c 2 -b 16", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        {"44k.wav", "-r 44100 -c 2 -b 16", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        {"48k.wav", "-r 48000 -c 2 -b 16", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        {"96k.wav", "-r 96000 -c 2 -b 24", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        {"ima-stereo.wav", "-r 44100 -c 2 -e ima-adpcm", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        {"ms-stereo.wav", "-r 8000 -c 2 -e ms-adpcm", "0.4 sine 440 sine 660 vol 0.7", 0.4, 2, {440, 660}},
        // More channels are mixed down to stereo.
        {"quad.wav", "-r 44100 -c 4 -b 16", "0.3 sine 440 vol 0.5", 0.3, 2, {440, 440}},
        {"5.1.wav", "-r 48000 -c 6 -b 16", "0.3 sine 440 vol 0.5", 0.3, 2, {440, 440}},
        {"7.1.wav", "-r 44100 -c 8 -b 16", "0.3 sine 440 vol 0.5", 0.3, 2, {440, 440}},
        // Ogg Vorbis, as the game's music is.
        {"mono.ogg", "-r 22050 -c 1", "0.5 sine 440 vol 0.7", 0.5, 1, {440}},
        {"stereo.ogg", "-r 44100 -c 2", "0.5 sine 440 sine 660 vol 0.7", 0.5, 2, {440, 660}},
    };
    for (const Played& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Make(c.file, c.format, c.synth);
        std::shared_ptr<AudioClip> clip;
        try {
            clip = AudioClip::Load(path);
        } catch (const AudioError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(clip->SampleRate(), AudioClip::kMixRate);
        ASSERT_EQ(clip->Channels(), c.channels);
        EXPECT_NEAR(static_cast<double>(clip->Frames()), c.seconds * AudioClip::kMixRate, 1.0);

        int played = 0;
        const std::vector<float> out = PlayThrough(*clip, played);
        EXPECT_NEAR(played, c.seconds * AudioClip::kMixRate, 64.0);
        for (int side = 0; side < 2; ++side) {
            const float hz = c.hz[static_cast<std::size_t>(std::min(side, c.channels - 1))];
            double clean = 0.0;
            const double heard = Pitch(out, 2, side, clean);
            EXPECT_NEAR(heard, hz, hz * 0.002) << "side " << side;
            EXPECT_GT(clean, 0.9) << "side " << side;
        }
    }
}

TEST_F(SoundFiles, WhatWeDoNotPlayIsRefusedWithAClearLine) {
    struct Refused {
        const char* file;
        const char* format;
        const char* message;
    } cases[] = {
        {"f64.wav", "-r 22050 -c 1 -b 64 -e floating-point",
         "64-bit IEEE floating-point format not supported"},
        {"gsm.wav", "-r 8000 -c 1 -e gsm-full-rate", "Unknown WAVE format tag: 0x0031"},
        {"ten.wav", "-r 22050 -c 10 -b 16", "unsupported WAV channel count 10 (1 to 8"},
        {"slow.wav", "-r 4000 -c 1 -b 16", "unsupported WAV sample rate 4000 Hz"},
        {"fast.wav", "-r 384000 -c 1 -b 16", "unsupported WAV sample rate 384000 Hz"},
        {"ten.ogg", "-r 22050 -c 10", "unsupported Ogg channel count 10"},
        {"5.1.ogg", "-r 48000 -c 6",
         "unsupported Ogg channel count 6 (Ogg Vorbis files are played in mono or stereo"},
        {"slow.ogg", "-r 4000 -c 1", "unsupported Ogg sample rate 4000 Hz"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Make(c.file, c.format, "0.1 sine 440 vol 0.5");
        try {
            AudioClip::Load(path);
            ADD_FAILURE() << "accepted";
        } catch (const AudioError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

TEST_F(SoundFiles, AnOggClipHasItsExactLengthAndTheSamplesOfAnotherDecoder) {
    const std::string ogg = Make("tone.ogg", "-r 48000 -c 2", "0.75 sine 440 sine 660 vol 0.7");
    const std::string raw = m_Dir + "/tone.f32";
    ASSERT_TRUE(Shell("sox " + Quoted(ogg) + " -t raw -e floating-point -b 32 " + Quoted(raw)));
    const std::vector<std::uint8_t> bytes = ReadBytes(raw);
    std::vector<float> reference(bytes.size() / sizeof(float));
    std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(float));

    auto clip = AudioClip::LoadOgg(ogg, "Tone");
    EXPECT_EQ(clip->Name(), "Tone");
    ASSERT_EQ(clip->Channels(), 2);
    // Vorbis keeps the exact sample count: 0.75 s at 48 kHz.
    EXPECT_EQ(clip->Frames(), 36000);
    ASSERT_EQ(reference.size(), 36000u * 2);
    float worst = 0.0f;
    for (std::int64_t f = 0; f < 512; ++f)
        for (int c = 0; c < 2; ++c)
            worst = std::max(worst,
                             std::fabs(clip->Sample(f, c) - reference[static_cast<std::size_t>(f * 2 + c)]));
    EXPECT_LT(worst, 1e-3f);
    EXPECT_GT(std::fabs(clip->Sample(20, 1)), 0.1f);  // not silence either
}

TEST_F(SoundFiles, TornAndForeignOggFilesAreRefused) {
    const std::string ogg = Make("whole.ogg", "-r 22050 -c 1", "1.0 sine 440 vol 0.7");
    const std::vector<std::uint8_t> whole = ReadBytes(ogg);
    ASSERT_GT(whole.size(), 200u);
    // The start of the last page: cutting there leaves whole pages only.
    std::size_t lastPage = 0;
    for (std::size_t i = 1; i + 4 <= whole.size(); ++i)
        if (std::memcmp(whole.data() + i, "OggS", 4) == 0) lastPage = i;
    ASSERT_GT(lastPage, 0u);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not an Ogg file"});
    cases.push_back({"a WAV file", EncodeWav16(22050, 1, {1, 2, 3}), "not an Ogg file (no OggS page)"});
    cases.push_back({"cut mid-page",
                     {whole.begin(), whole.begin() + static_cast<long>(whole.size() - 7)},
                     "torn Ogg file (page at byte"});
    cases.push_back({"cut between pages",
                     {whole.begin(), whole.begin() + static_cast<long>(lastPage)},
                     "torn Ogg file (no end-of-stream page)"});
    auto garbage = whole;
    garbage.insert(garbage.end(), {'j', 'u', 'n', 'k', 0, 0, 0, 0});
    cases.push_back({"trailing junk", garbage, "damaged Ogg file (no page at byte"});
    auto flipped = whole;
    flipped[lastPage - 40] ^= 0x10;  // a bit of audio in the page before the last
    cases.push_back({"a flipped bit", flipped, "fails its checksum"});
    auto notVorbis = whole;
    std::memcpy(notVorbis.data() + 29, "xxxxxx", 6);  // the "vorbis" of the first header packet
    SealFirstPage(notVorbis);                         // a well-formed page of something else
    cases.push_back({"not Vorbis", notVorbis, "unsupported or damaged Ogg Vorbis file"});
    for (const Case& c : cases) {
        try {
            AudioClip::FromOggBytes("music/x.ogg", c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const AudioError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("music/x.ogg: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
        }
    }
    EXPECT_EQ(AudioClip::FromOggBytes("music/x.ogg", whole)->Frames(), AudioClip::kMixRate);
}

TEST_F(SoundFiles, SpeechFromEspeakHasTheLengthSoxReads) {
    if (!HasProgram("espeak-ng")) GTEST_SKIP() << "espeak-ng is not installed";
    const std::string wav = m_Dir + "/hello.wav";
    ASSERT_TRUE(Shell("espeak-ng -w " + Quoted(wav) + " 'Hello, little raccoon'"));
    const std::string count = m_Dir + "/count.txt";
    ASSERT_TRUE(Shell("soxi -D " + Quoted(wav) + " > " + Quoted(count)));
    std::ifstream in(count);
    double seconds = 0.0;
    ASSERT_TRUE(in >> seconds);
    ASSERT_GT(seconds, 0.5);
    auto clip = AudioClip::Load(wav);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), seconds, 1.0 / AudioClip::kMixRate);
    float peak = 0.0f;
    for (std::int64_t f = 0; f < clip->Frames(); ++f) peak = std::max(peak, std::fabs(clip->Sample(f, 0)));
    EXPECT_GT(peak, 0.1f);
}

TEST_F(SoundFiles, TheLibraryFindsAClipAsWavOrOgg) {
    std::filesystem::create_directories(m_Dir + "/audio");
    Make("audio/Both.wav", "-r 48000 -c 1 -b 16", "0.1 sine 440");
    Make("audio/Both.ogg", "-r 48000 -c 1", "0.2 sine 440");
    Make("audio/OnlyOgg.ogg", "-r 22050 -c 2", "0.3 sine 440");
    const std::string before = Assets::ContentDir();
    Assets::SetContentDir(m_Dir);
    AudioClipLibrary::Clear();

    auto both = AudioClipLibrary::Load("Both");
    ASSERT_TRUE(both);
    EXPECT_NEAR(both->Length(), 0.1f, 1e-4f);  // the WAV, when both exist
    auto ogg = AudioClipLibrary::Load("Both.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->Length(), 0.2f, 1e-4f);
    auto onlyOgg = AudioClipLibrary::Load("OnlyOgg");
    ASSERT_TRUE(onlyOgg);
    EXPECT_EQ(onlyOgg->Name(), "OnlyOgg");
    EXPECT_EQ(onlyOgg->Channels(), 2);
    EXPECT_EQ(AudioClipLibrary::Load("OnlyOgg"), onlyOgg);  // loaded once, shared
    try {
        AudioClipLibrary::LoadOrThrow("Missing");
        ADD_FAILURE() << "a missing clip loaded";
    } catch (const AudioError& e) {
        EXPECT_EQ(std::string(e.what()),
                  m_Dir + "/audio/Missing: no sound file (Missing.wav or Missing.ogg)");
    }

    AudioClipLibrary::Clear();
    Assets::SetContentDir(before);
}

TEST(GameSounds, EveryFileOfTheContentLoads) {
    // The committed sounds: long ones are Ogg Vorbis, the rest WAV, and
    // every one decodes.
    int oggs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(HATHEIST_CONTENT_DIR) + "/audio")) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        const std::string ending = entry.path().extension().string();
        ASSERT_TRUE(ending == ".wav" || ending == ".ogg");
        std::shared_ptr<AudioClip> clip;
        ASSERT_NO_THROW(clip = AudioClip::Load(path));
        if (ending == ".ogg") {
            ++oggs;
            EXPECT_GE(clip->Length(), 1.0f);
        } else {
            EXPECT_LT(clip->Length(), 1.0f);
        }
    }
    EXPECT_GE(oggs, 3);  // the loop, the stinger and the cut-scene music at least
}
