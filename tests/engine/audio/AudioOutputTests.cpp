/*
 * Drives the output directly on its silent backend, where Update moves playback on by the game
 * time passed in, so positions and levels can be predicted exactly enough to compare. A test
 * creates a voice, gives it a clip, plays it, calls Update and reads back time, peak or gain. The
 * fixture mixes at 1000 Hz, the same rate as the constant clips, so one frame is one millisecond.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace {

// A clip holding one constant level, so peaks read back as gains.
std::shared_ptr<const AudioClip> Constant(float level, float seconds, int rate = 1000, int channels = 1) {
    // Frames times channels, since samples are interleaved.
    std::vector<float> s(static_cast<std::size_t>(seconds * rate) * channels, level);
    return std::make_shared<AudioClip>("constant", rate, channels, std::move(s));
}

// Has 16 voice slots, a number that the slot and queue tests below repeat, and the default groups,
// so "Effects" can be found.
class SilentOutput : public ::testing::Test {
protected:
    SilentOutput() : out(AudioBackendKind::Silent, 16, 1000) { out.Mixer().AddDefaultGroups(); }
    VoiceId Voice(std::shared_ptr<const AudioClip> clip) {
        VoiceId v = out.CreateVoice();
        out.SetClip(v, std::move(clip));
        return v;
    }
    AudioOutput out;
};

}  // namespace

TEST_F(SilentOutput, PlaysForTheClipLengthInGameTime) {
    VoiceId v = Voice(Constant(0.5f, 1.0f));
    out.Play(v);
    EXPECT_TRUE(out.IsPlaying(v));
    out.Update(0.25f);
    EXPECT_TRUE(out.IsPlaying(v));
    EXPECT_NEAR(out.GetTime(v), 0.25f, 0.002f);
    EXPECT_NEAR(out.VoicePeak(v), 0.5f, 1e-5f);
    EXPECT_NEAR(out.OutputPeak(), 0.5f, 1e-5f);
    out.Update(0.0f);  // paused game: nothing moves
    EXPECT_NEAR(out.GetTime(v), 0.25f, 0.002f);
    // 0.25 + 0.74 is 0.99 s, just short of the 1 s clip; the next 0.02 s passes its end, which
    // stops the voice and puts its time back to 0.
    out.Update(0.74f);
    EXPECT_TRUE(out.IsPlaying(v));
    out.Update(0.02f);
    EXPECT_FALSE(out.IsPlaying(v));
    EXPECT_EQ(out.GetTime(v), 0.0f);
    EXPECT_TRUE(out.PlayingVoices().empty());
}

TEST_F(SilentOutput, PitchResamplesAndLoopWraps) {
    VoiceId fast = Voice(Constant(0.1f, 1.0f));
    out.SetPitch(fast, 2.0f);
    VoiceId looped = Voice(Constant(0.1f, 1.0f));
    out.SetLoop(looped, true);
    out.Play(fast);
    out.Play(looped);
    out.Update(0.4f);
    // Pitch 2 covers 0.8 s of clip in 0.4 s, so the voice ends during the next 0.2 s. The looped
    // one runs 1.3 s in all and wraps to 0.3.
    EXPECT_NEAR(out.GetTime(fast), 0.8f, 0.003f);
    out.Update(0.2f);
    EXPECT_FALSE(out.IsPlaying(fast));
    out.Update(0.7f);
    EXPECT_TRUE(out.IsPlaying(looped));
    EXPECT_NEAR(out.GetTime(looped), 0.3f, 0.003f);
}

TEST_F(SilentOutput, VolumeAndMixerGroupScaleTheLevel) {
    VoiceId v = Voice(Constant(0.8f, 2.0f));
    out.SetVolume(v, 0.5f);
    out.SetGroup(v, out.Mixer().FindGroup("Effects"));
    out.Play(v);
    out.Update(0.1f);
    // Clip level times volume: 0.8 * 0.5 = 0.4. Halving the group below makes it 0.2.
    EXPECT_NEAR(out.VoicePeak(v), 0.4f, 1e-4f);
    out.Mixer().SetFloat("Volume-Effects", -6.0206f);
    out.Update(0.1f);  // ramps towards the new level over one block
    out.Update(0.1f);
    EXPECT_NEAR(out.VoicePeak(v), 0.2f, 1e-3f);
    EXPECT_NEAR(out.VoiceGain(v), 0.25f, 1e-3f);  // volume x group; the clip level is not part of it
    out.Mixer().SetFloat("Volume-Effects", -80.0f);
    out.Update(0.1f);
    out.Update(0.1f);
    EXPECT_EQ(out.VoicePeak(v), 0.0f);
    EXPECT_TRUE(out.IsPlaying(v));  // muted, not stopped
}

TEST_F(SilentOutput, StopSetTimeAndRestart) {
    VoiceId v = Voice(Constant(0.3f, 1.0f));
    // A position set before the first Play is kept, so 0.1 s later the voice stands at 0.6.
    out.SetTime(v, 0.5f);
    out.Play(v);
    out.Update(0.1f);
    EXPECT_NEAR(out.GetTime(v), 0.6f, 0.003f);
    out.Stop(v);
    EXPECT_FALSE(out.IsPlaying(v));
    out.Play(v);  // a stopped voice starts again from the start
    out.Update(0.1f);
    EXPECT_NEAR(out.GetTime(v), 0.1f, 0.003f);
    out.SetTime(v, 0.9f);
    out.Update(0.05f);
    EXPECT_NEAR(out.GetTime(v), 0.95f, 0.003f);
}

TEST_F(SilentOutput, ReleasedVoicesAreReusedAndOldIdsGoInert) {
    VoiceId a = Voice(Constant(0.3f, 1.0f));
    out.Play(a);
    out.ReleaseVoice(a);
    EXPECT_FALSE(out.IsValid(a));
    VoiceId b = Voice(Constant(0.2f, 1.0f));
    // Both ids name the same slot, yet the old one is no longer valid, so an id must carry more
    // than its slot number.
    EXPECT_EQ(b.slot, a.slot);
    out.Play(a);  // stale id: must not touch b
    out.Update(0.1f);
    // b was never played, so it would be playing only if the stale id had reached its slot.
    EXPECT_FALSE(out.IsPlaying(b));
    EXPECT_EQ(out.VoicesInUse(), 1);
}

TEST_F(SilentOutput, RunsOutOfSlotsGracefully) {
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(out.CreateVoice().Valid());
    // With all 16 slots taken, the caller gets an id that is not Valid() instead of an error.
    EXPECT_FALSE(out.CreateVoice().Valid());
}

TEST_F(SilentOutput, StereoClipsKeepTheirChannels) {
    std::vector<float> s;
    for (int i = 0; i < 500; ++i) s.insert(s.end(), {0.6f, -0.2f});
    VoiceId v = Voice(std::make_shared<AudioClip>("stereo", 1000, 2, std::move(s)));
    out.Play(v);
    out.Update(0.1f);
    // The peak is the largest size on either channel; averaging the two sides would give 0.2.
    EXPECT_NEAR(out.VoicePeak(v), 0.6f, 1e-5f);
}

TEST(AudioOutputSpatial, DistanceAndPanning) {
    struct Case {
        const char* what;
        float blend;
        Vec3 source;
        float left, right;
    } cases[] = {
        {"flat ignores position", 0.0f, {50, 0, 0}, 1.0f, 1.0f},
        {"inside min distance", 1.0f, {0, 0, 0.5f}, 1.0f, 1.0f},
        {"ahead at twice min", 1.0f, {0, 0, 4}, 0.5f, 0.5f},
        {"hard right", 1.0f, {2, 0, 0}, 0.0f, 1.0f},
        {"hard left at four times min", 1.0f, {-8, 0, 0}, 0.25f, 0.0f},
        {"beyond max holds", 1.0f, {0, 0, 100}, 0.2f, 0.2f},
        {"half blend, right", 0.5f, {4, 0, 0}, 0.75f * 0.5f, 0.75f},
    };
    // Minimum distance is 2 and maximum 10, so the gain is 2 / distance, held at 2 / 10 = 0.2
    // beyond the maximum. Blend mixes this with the flat sound: at half blend and distance 4, 0.5
    // and 1 give 0.75, and the far side keeps half of that.
    for (const Case& c : cases) {
        float l = -1, r = -1;
        AudioOutput::SpatialGains(c.blend, 2.0f, 10.0f, c.source, Vec3(0), Vec3(1, 0, 0), l, r);
        EXPECT_NEAR(l, c.left, 1e-5f) << c.what;
        EXPECT_NEAR(r, c.right, 1e-5f) << c.what;
    }
}

TEST_F(SilentOutput, ListenerMovesAreHeard) {
    VoiceId v = Voice(Constant(1.0f, 5.0f));
    out.SetSpatial(v, 1.0f, 1.0f, 100.0f);
    out.SetPosition(v, Vec3(0, 0, 4));
    out.Play(v);
    out.Update(0.1f);
    EXPECT_NEAR(out.VoicePeak(v), 0.25f, 1e-4f);
    // One unit away is the minimum distance, so the gain rises from 1 / 4 to 1. The second update
    // lets the ramp finish before the peak is read.
    out.SetListener(Vec3(0, 0, 3), Vec3(1, 0, 0));
    out.Update(0.1f);
    out.Update(0.1f);
    EXPECT_NEAR(out.VoicePeak(v), 1.0f, 1e-4f);
}

TEST_F(SilentOutput, ManyCommandsBeforeAFrameAreAllApplied) {
    // More changes than the hand-over queue holds: none may be lost.
    std::vector<VoiceId> voices;
    for (int i = 0; i < 16; ++i) voices.push_back(Voice(Constant(0.01f, 1.0f)));
    // 400 rounds of 16 voices with two calls each make 12800 commands before a single Update. The
    // last SetTime puts each voice at 0.5, so 0.1 s later it must read 0.6.
    for (int round = 0; round < 400; ++round)
        for (VoiceId v : voices) {
            out.Play(v);
            out.SetTime(v, 0.5f);
        }
    out.Update(0.1f);
    for (VoiceId v : voices) EXPECT_NEAR(out.GetTime(v), 0.6f, 0.003f);
}
