/*
 * Checks how WAV bytes become clips: samples at the mix rate are kept, other rates are converted,
 * and damaged or unsupported files raise an AudioError that starts with the clip's name. Inputs
 * are built in memory with EncodeWav16, and many are then patched in place through PutU16 and
 * PutU32. The patches rely on a 44-byte header: format tag at 20, channels at 22, rate at 24,
 * block alignment at 32, bits at 34, data chunk at 36, samples at 44.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/audio/AudioClip.h"

namespace {

std::vector<std::uint8_t> Wav(int rate, int channels, const std::vector<std::int16_t>& samples) {
    return EncodeWav16(rate, channels, samples);
}

// Low byte first, as RIFF stores its numbers: 0x0102 becomes 02 01. Nothing grows here, so at + 1
// must already lie inside b.
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Channel c carries hz * (c + 1), so a 200 Hz stereo tone has 200 Hz left and 400 Hz right, and
// swapped sides would show. Samples are interleaved and peak at 16000 / 32768, about 0.49. The
// frame count is rounded: 0.25 s at 11025 Hz gives 2756.
std::vector<std::int16_t> Sine(int rate, int channels, float seconds, float hz) {
    std::vector<std::int16_t> s;
    const int frames = static_cast<int>(std::lround(seconds * rate));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<std::int16_t>(
                std::lround(16000.0 * std::sin(2.0 * M_PI * hz * (c + 1) * i / rate))));
    return s;
}

}  // namespace

TEST(AudioClip, KeepsSamplesExactlyAtTheMixRate) {
    auto mono = AudioClip::FromWavBytes("mono", Wav(AudioClip::kMixRate, 1, {0, 16384, -32768, 32767}));
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->SampleRate(), AudioClip::kMixRate);
    ASSERT_EQ(mono->Frames(), 4);
    // 16-bit samples are scaled by 1 / 32768, so 16384 reads as 0.5 and -32768 as -1.
    EXPECT_FLOAT_EQ(mono->Sample(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(mono->Sample(2, 0), -1.0f);

    auto stereo =
        AudioClip::FromWavBytes("stereo", Wav(AudioClip::kMixRate, 2, {100, -100, 8192, -8192, 0, 0}));
    EXPECT_EQ(stereo->Channels(), 2);
    ASSERT_EQ(stereo->Frames(), 3);
    EXPECT_FLOAT_EQ(stereo->Sample(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(stereo->Sample(1, 1), -0.25f);
    EXPECT_NEAR(stereo->Length(), 3.0f / AudioClip::kMixRate, 1e-9);
}

TEST(AudioClip, OtherRatesAreConvertedWithTheirLengthAndTail) {
    // SDL's stream keeps its resampler's look-ahead back; the loader must
    // still give every frame, to the end of the sound.
    for (int rate : {8000, 11025, 22050, 44100, 96000, 192000}) {
        SCOPED_TRACE(rate);
        auto clip = AudioClip::FromWavBytes("tone", Wav(rate, 2, Sine(rate, 2, 0.25f, 200.0f)));
        EXPECT_EQ(clip->SampleRate(), AudioClip::kMixRate);
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_NEAR(static_cast<double>(clip->Frames()), AudioClip::kMixRate / 4, 1.0);
        // The last few milliseconds still carry the tone on both sides.
        float tailLeft = 0.0f, tailRight = 0.0f;
        // At 48000 frames a second, 240 frames are 5 ms: one whole period of the 200 Hz side and
        // two of the 400 Hz side. Each side must therefore reach its peak of about 0.49 in this
        // window, unless the tail went silent.
        for (std::int64_t f = clip->Frames() - 240; f < clip->Frames(); ++f) {
            tailLeft = std::max(tailLeft, std::fabs(clip->Sample(f, 0)));
            tailRight = std::max(tailRight, std::fabs(clip->Sample(f, 1)));
        }
        EXPECT_GT(tailLeft, 0.3f);
        EXPECT_GT(tailRight, 0.3f);
        // The start is not delayed: the first peak of the 200 Hz side sits
        // a quarter period in (1.25 ms).
        std::int64_t peakAt = 0;
        for (std::int64_t f = 0; f < 240; ++f)
            if (clip->Sample(f, 0) > clip->Sample(peakAt, 0)) peakAt = f;
        EXPECT_NEAR(static_cast<double>(peakAt), 60.0, 3.0);
    }
}

TEST(AudioClip, SkipsUnknownChunksAndAcceptsExtensiblePcm) {
    auto b = Wav(48000, 1, {1000, 2000});
    // Insert an odd-sized "LIST" chunk (padded) between "fmt " and "data".
    std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where "data" starts after a 16-byte format chunk. The list declares 3 bytes but
    // takes 4 with its padding, so a reader that skipped just 3 would look for the next chunk one
    // byte early.
    b.insert(b.begin() + 36, list.begin(), list.end());
    PutU32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
    EXPECT_EQ(AudioClip::FromWavBytes("list", b)->Frames(), 2);

    // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
    std::vector<std::uint8_t> ext(b.begin(), b.begin() + 20);
    // The 20 copied bytes end with the format chunk's size, which must grow from 16 to the 40
    // bytes of fmt appended next.
    ext[16] = 40;
    std::vector<std::uint8_t> fmt = {0xFE, 0xFF, 1,    0, 0x80, 0xBB, 0, 0,    0, 0x77, 1,    0,   2, 0,
                                     16,   0,    22,   0, 16,   0,    4, 0,    0, 0,    1,    0,   0, 0,
                                     0,    0,    0x10, 0, 0x80, 0,    0, 0xAA, 0, 0x38, 0x9B, 0x71};
    ext.insert(ext.end(), fmt.begin(), fmt.end());
    std::vector<std::uint8_t> data = {'d', 'a', 't', 'a', 2, 0, 0, 0, 0x10, 0x00};
    ext.insert(ext.end(), data.begin(), data.end());
    PutU32(ext, 4, static_cast<std::uint32_t>(ext.size() - 8));
    auto clip = AudioClip::FromWavBytes("ext", ext);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_EQ(clip->Frames(), 1);
}

TEST(AudioClip, AWrongRiffSizeIsForgiven) {
    // Writers that stream often leave the RIFF size at 0 or at its maximum;
    // and SDL_Quit (which clears SDL's settings) changes nothing.
    for (bool cleared : {false, true}) {
        // The pass with the settings intact comes first; the second shows that loading does not
        // hang on a hint set once and wiped since.
        if (cleared) SDL_ClearHints();
        for (std::uint32_t riff : {0u, 4u, 0xFFFFFFFFu}) {
            auto b = Wav(48000, 1, {1000, 2000, 3000});
            PutU32(b, 4, riff);
            EXPECT_EQ(AudioClip::FromWavBytes("riff", b)->Frames(), 3)
                << riff << (cleared ? " after clearing" : "");
        }
    }
}

TEST(AudioClip, BadFloatValuesCannotPoisonTheMix) {
    // A 32-bit float file holding NaN, infinity and values far out of range.
    const float values[] = {0.25f, NAN, INFINITY, -1e30f, 3.0f};
    // Ten 16-bit samples take 20 bytes, just as five 32-bit floats do, so the declared data size
    // stays right and only format fields need patching.
    std::vector<std::uint8_t> b = Wav(48000, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutU16(b, 20, 3);  // IEEE float
    PutU32(b, 28, 48000 * 4);
    PutU16(b, 32, 4);
    PutU16(b, 34, 32);
    std::memcpy(b.data() + 44, values, sizeof(values));
    auto clip = AudioClip::FromWavBytes("float", b);
    ASSERT_EQ(clip->Frames(), 5);
    // NaN and infinity become silence, while finite values out of range are clamped to -1 or 1.
    const float expected[] = {0.25f, 0.0f, 0.0f, -1.0f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(clip->Sample(i, 0), expected[i]) << i;
}

struct BadWav {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
};

// The parameter is an index into BadFiles().
class AudioClipRejects : public ::testing::TestWithParam<int> {};

// Most cases damage a copy of one good file: four mono samples, 8 data bytes after the header.
// Little else changes, so the message can be tied to that damage.
std::vector<BadWav> BadFiles() {
    std::vector<BadWav> cases;
    auto good = Wav(22050, 1, {1, 2, 3, 4});
    cases.push_back({"empty", {}, "not a WAV file"});
    auto notRiff = good;
    notRiff[0] = 'X';
    cases.push_back({"no RIFF", notRiff, "not a WAV file"});
    auto halfFloat = good;
    PutU16(halfFloat, 20, 3);
    cases.push_back({"16-bit float samples", halfFloat, "unsupported or damaged WAV file"});
    auto twelveBit = good;
    PutU16(twelveBit, 34, 12);
    cases.push_back({"12-bit", twelveBit, "12-bit PCM format not supported"});
    auto gsm = good;
    PutU16(gsm, 20, 0x31);
    cases.push_back({"GSM", gsm, "Unknown WAVE format tag"});
    auto misaligned = good;
    PutU16(misaligned, 32, 3);
    cases.push_back({"block alignment", misaligned, "block alignment"});
    auto nineChannels = good;
    PutU16(nineChannels, 22, 9);
    // 9 channels of 2 bytes make 18; keeping the alignment consistent lets the channel limit
    // refuse the file, not the alignment check.
    PutU16(nineChannels, 32, 18);
    cases.push_back({"9 channels", nineChannels, "channel count 9 (1 to 8"});
    auto noChannels = good;
    PutU16(noChannels, 22, 0);
    cases.push_back({"0 channels", noChannels, "channel count 0"});
    auto silly = good;
    PutU32(silly, 24, 10);
    cases.push_back({"10 Hz", silly, "sample rate 10 Hz"});
    auto huge = good;
    PutU32(huge, 24, 0x7FFFFFFF);
    cases.push_back({"2 GHz", huge, "sample rate 2147483647 Hz"});
    auto torn = good;
    // The chunk still declares 8 bytes, and cutting 3 leaves the 5 named in the message.
    torn.resize(torn.size() - 3);
    cases.push_back({"torn data", torn, "torn WAV file (data chunk declares 8 bytes, only 5 present)"});
    auto headerOnly = good;
    headerOnly.resize(36);
    cases.push_back({"no data", headerOnly, "no data chunk"});
    auto cutFormat = good;
    cutFormat.resize(28);
    cases.push_back({"cut format", cutFormat, "format chunk cut short"});
    auto empty = Wav(22050, 1, {});
    cases.push_back({"no samples", empty, "holds no samples"});
    auto halfFrame = Wav(22050, 2, {});
    halfFrame.push_back(1);
    halfFrame.push_back(0);
    // A 16-bit stereo frame takes 4 bytes, so the 2 declared here are half of one.
    PutU32(halfFrame, 40, 2);
    cases.push_back({"half a frame", halfFrame, "Truncated data chunk"});
    return cases;
}

TEST_P(AudioClipRejects, WithAClearMessage) {
    // Copied out, because the vector is a temporary that is gone after this statement.
    const BadWav bad = BadFiles()[static_cast<std::size_t>(GetParam())];
    try {
        AudioClip::FromWavBytes("sounds/x.wav", bad.bytes);
        FAIL() << bad.what << " was accepted";
    } catch (const AudioError& e) {
        std::string text = e.what();
        // Searching backwards from position 0 can match only at the start, so this demands the
        // name as a prefix.
        EXPECT_EQ(text.rfind("sounds/x.wav: ", 0), 0u) << text;
        EXPECT_NE(text.find(bad.message), std::string::npos) << bad.what << ": " << text;
    }
}

// Range leaves out its end and the count comes from the list, so a case added to BadFiles gets its
// own test with no number to update.
INSTANTIATE_TEST_SUITE_P(BadFiles, AudioClipRejects,
                         ::testing::Range(0, static_cast<int>(BadFiles().size())));

TEST(AudioClip, LoadsFromDiskAndNamesMissingFiles) {
    std::string path = ::testing::TempDir() + "clip_test.wav";
    auto bytes = Wav(48000, 1, {5, 6, 7});
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The block above has closed the stream, so the whole file is written before it is read.
    auto clip = AudioClip::Load(path, "Named");
    EXPECT_EQ(clip->Frames(), 3);
    EXPECT_EQ(clip->Name(), "Named");
    EXPECT_EQ(AudioClip::LoadWav(path)->Name(), path);
    // With the file gone, the same path serves as the missing one below.
    std::remove(path.c_str());
    try {
        AudioClip::Load(path);
        FAIL() << "a missing file loaded";
    } catch (const AudioError& e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot open sound file");
    }
}

TEST(AudioClip, SoundsLongerThanTheLimitAreRefused) {
    // Five minutes and a second, at the slowest rate we play: refused
    // before any conversion; five minutes exactly still plays.
    const int rate = AudioClip::kMinFileRate;
    std::vector<std::int16_t> samples(static_cast<std::size_t>((AudioClip::kMaxSeconds + 1.0) * rate), 100);
    try {
        AudioClip::FromWavBytes("long.wav", EncodeWav16(rate, 1, samples));
        FAIL() << "accepted";
    } catch (const AudioError& e) {
        EXPECT_EQ(std::string(e.what()), "long.wav: WAV file is longer than 300 s");
    }
    // Mono samples are frames, so this is exactly kMaxSeconds of sound: the limit itself is still
    // allowed.
    samples.resize(static_cast<std::size_t>(AudioClip::kMaxSeconds * rate));
    EXPECT_NEAR(AudioClip::FromWavBytes("long.wav", EncodeWav16(rate, 1, samples))->Length(), 300.0f, 1e-3f);
}
