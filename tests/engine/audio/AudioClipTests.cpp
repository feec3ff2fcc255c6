#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/audio/AudioClip.h"

namespace {

std::vector<std::uint8_t> Wav(int rate, int channels, const std::vector<std::int16_t>& samples) {
    return EncodeWav16(rate, channels, samples);
}

void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

TEST(AudioClip, DecodesMonoAndStereoAtTheirOwnRate) {
    auto mono = AudioClip::FromWavBytes("mono", Wav(22050, 1, {0, 16384, -32768, 32767}));
    EXPECT_EQ(mono->Channels(), 1);
    EXPECT_EQ(mono->SampleRate(), 22050);
    ASSERT_EQ(mono->Frames(), 4);
    EXPECT_FLOAT_EQ(mono->Sample(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(mono->Sample(2, 0), -1.0f);

    auto stereo = AudioClip::FromWavBytes("stereo", Wav(44100, 2, {100, -100, 8192, -8192, 0, 0}));
    EXPECT_EQ(stereo->Channels(), 2);
    ASSERT_EQ(stereo->Frames(), 3);
    EXPECT_FLOAT_EQ(stereo->Sample(1, 0), 0.25f);
    EXPECT_FLOAT_EQ(stereo->Sample(1, 1), -0.25f);
    EXPECT_NEAR(stereo->Length(), 3.0f / 44100.0f, 1e-9);
}

TEST(AudioClip, SkipsUnknownChunksAndAcceptsExtensiblePcm) {
    auto b = Wav(48000, 1, {1000, 2000});
    // Insert an odd-sized "LIST" chunk (padded) between "fmt " and "data".
    std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    b.insert(b.begin() + 36, list.begin(), list.end());
    EXPECT_EQ(AudioClip::FromWavBytes("list", b)->Frames(), 2);

    // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
    std::vector<std::uint8_t> ext(b.begin(), b.begin() + 20);
    ext[16] = 40;
    std::vector<std::uint8_t> fmt = {0xFE, 0xFF, 1,    0, 0x80, 0xBB, 0, 0,    0, 0x77, 1,    0,   2, 0,
                                     16,   0,    22,   0, 16,   0,    4, 0,    0, 0,    1,    0,   0, 0,
                                     0,    0,    0x10, 0, 0x80, 0,    0, 0xAA, 0, 0x38, 0x9B, 0x71};
    ext.insert(ext.end(), fmt.begin(), fmt.end());
    std::vector<std::uint8_t> data = {'d', 'a', 't', 'a', 2, 0, 0, 0, 0x10, 0x00};
    ext.insert(ext.end(), data.begin(), data.end());
    auto clip = AudioClip::FromWavBytes("ext", ext);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_EQ(clip->Frames(), 1);
}

struct BadWav {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
};

class AudioClipRejects : public ::testing::TestWithParam<int> {};

std::vector<BadWav> BadFiles() {
    std::vector<BadWav> cases;
    auto good = Wav(22050, 1, {1, 2, 3, 4});
    cases.push_back({"empty", {}, "not a WAV file"});
    auto notRiff = good;
    notRiff[0] = 'X';
    cases.push_back({"no RIFF", notRiff, "not a WAV file"});
    auto floatFormat = good;
    PutU16(floatFormat, 20, 3);
    cases.push_back({"float samples", floatFormat, "unsupported WAV encoding 3"});
    auto eightBit = good;
    PutU16(eightBit, 34, 8);
    cases.push_back({"8-bit", eightBit, "8 bits"});
    auto threeChannels = good;
    PutU16(threeChannels, 22, 3);
    PutU16(threeChannels, 32, 6);
    cases.push_back({"3 channels", threeChannels, "channel count 3"});
    auto silly = good;
    silly[24] = 10;
    silly[25] = silly[26] = silly[27] = 0;
    cases.push_back({"10 Hz", silly, "sample rate 10 Hz"});
    auto torn = good;
    torn.resize(torn.size() - 3);
    cases.push_back({"torn data", torn, "torn WAV file"});
    auto headerOnly = good;
    headerOnly.resize(36);
    cases.push_back({"no data", headerOnly, "no data chunk"});
    auto cutFormat = good;
    cutFormat.resize(28);
    cases.push_back({"cut format", cutFormat, "format chunk cut short"});
    auto empty = Wav(22050, 1, {});
    cases.push_back({"no samples", empty, "holds no samples"});
    return cases;
}

TEST_P(AudioClipRejects, WithAClearMessage) {
    const BadWav bad = BadFiles()[static_cast<std::size_t>(GetParam())];
    try {
        AudioClip::FromWavBytes("sounds/x.wav", bad.bytes);
        FAIL() << bad.what << " was accepted";
    } catch (const AudioError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("sounds/x.wav"), std::string::npos) << text;
        EXPECT_NE(text.find(bad.message), std::string::npos) << bad.what << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, AudioClipRejects,
                         ::testing::Range(0, static_cast<int>(BadFiles().size())));

TEST(AudioClip, LoadsFromDiskAndNamesMissingFiles) {
    std::string path = ::testing::TempDir() + "clip_test.wav";
    auto bytes = Wav(22050, 1, {5, 6, 7});
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(AudioClip::LoadWav(path)->Frames(), 3);
    std::remove(path.c_str());
    EXPECT_THROW(AudioClip::LoadWav(path), AudioError);
}
