/*
 * Runs audio sources and a listener inside a headless test engine and reads the outcome back from
 * the output's voices: which play, how loud and in which group. Each test loads a small scene from
 * JSON, steps the engine by frames or seconds, and then looks at the voice behind a source.
 * Stepping matters, as changes to objects are checked only after at least one frame has run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Json.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "support/TestEngine.h"

namespace {

// A content folder of our own with one constant-level clip of 1 s.
class AudioComponents : public ::testing::Test {
protected:
    // The clip is written before the engine starts on this folder. 22050 samples at 22050 Hz last
    // 1 s, and 16384 / 32768 gives the level 0.5 that the peak checks build on.
    AudioComponents() {
        m_Content = MakeTempDir("hh-audio-content");
        std::filesystem::create_directories(m_Content + "/audio");
        std::vector<std::int16_t> samples(22050, 16384);  // 0.5
        auto bytes = EncodeWav16(22050, 1, samples);
        std::ofstream(m_Content + "/audio/half.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EngineConfig config;
        config.contentDir = m_Content;
        te = std::make_unique<TestEngine>(config);
    }
    // The engine goes first, while its content folder still exists. The content directory is set
    // through a static call and outlives the engine, so it is put back for the tests that follow.
    ~AudioComponents() override {
        te.reset();
        Assets::SetContentDir(HATHEIST_CONTENT_DIR);
        std::filesystem::remove_all(m_Content);
    }
    AudioOutput& Out() { return AudioSystem::Get()->Output(); }
    // Takes the JSON array of objects alone. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    void Scene(const std::string& objects) {
        (*te)->RegisterScene("S", Json::parse(R"({"objects":)" + objects + "}"));
        ASSERT_TRUE((*te)->LoadSceneNow("S"));
    }

    std::string m_Content;
    std::unique_ptr<TestEngine> te;
};

}  // namespace

TEST_F(AudioComponents, HeadlessEnginesAreSilentAndTheMixerIsReady) {
    ASSERT_NE(AudioSystem::Get(), nullptr);
    EXPECT_STREQ(Out().BackendName(), "silent");
    EngineConfig windowed;
    windowed.headless = false;
    EXPECT_EQ(AudioSystem::BackendFor(windowed), AudioBackendKind::SdlOrSilent);
    for (const char* p : {"Volume-Loop", "Volume-Stinger", "Volume-30", "Volume-Effects", "Volume-Ambient"})
        EXPECT_TRUE(Out().Mixer().HasParameter(p)) << p;
}

TEST_F(AudioComponents, PlayOnAwakeFollowsGameTimeAndPause) {
    Scene(
        R"([{"name":"Music","components":[{"type":"AudioSource","clip":"half","outputAudioMixerGroup":"Effects"}]}])");
    auto* s = FindObjectOfType<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->Name(), "half");
    te->Seconds(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    EXPECT_NEAR(Out().VoicePeak(s->Voice()), 0.5f, 1e-3f);
    // Frames still run at time scale 0, but the sound must stand still with the game. Once the
    // scale is back at 1, 0.5 + 0.6 s passes the end of the 1 s clip.
    Time::SetTimeScale(0.0f);
    te->Frames(30);
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    Time::SetTimeScale(1.0f);
    te->Seconds(0.6);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioComponents, DestroyingOrDisablingTheObjectStopsTheSound) {
    // Both sources loop, so a voice that falls silent was stopped and did not just reach its end.
    Scene(R"([{"name":"A","components":[{"type":"AudioSource","clip":"half","loop":true}]},
              {"name":"B","components":[{"type":"AudioSource","clip":"half","loop":true}]}])");
    te->Frames(2);
    ASSERT_EQ(Out().PlayingVoices().size(), 2u);
    Destroy(FindGameObject("A"));
    te->Frames(1);
    EXPECT_EQ(Out().PlayingVoices().size(), 1u);
    // Destroying the object must also give its voice slot back, not merely stop the sound.
    EXPECT_EQ(Out().VoicesInUse(), 1);
    FindGameObject("B")->SetActive(false);
    te->Frames(1);
    EXPECT_TRUE(Out().PlayingVoices().empty());
}

TEST_F(AudioComponents, PositionalSoundsAreHeardFromTheListener) {
    Scene(R"([{"name":"Cam","position":[0,0,0],"components":[{"type":"AudioListener"}]},
              {"name":"Src","position":[0,0,8],"components":[{"type":"AudioSource","clip":"half","loop":true,
                 "spatialBlend":1,"minDistance":2,"maxDistance":50}]}])");
    te->Frames(2);
    auto* s = FindObjectOfType<AudioSource>();
    // Beyond minDistance the gain is minDistance / distance: 2 / 8 = 0.25. Moving the listener to
    // z = 6 leaves a distance of 2, so full gain.
    EXPECT_NEAR(Out().VoiceGain(s->Voice()), 0.25f, 1e-4f);
    FindGameObject("Cam")->transform.SetPosition(Vec3(0, 0, 6));
    te->Frames(2);
    EXPECT_NEAR(Out().VoiceGain(s->Voice()), 1.0f, 1e-4f);
    FindGameObject("Src")->transform.SetPosition(Vec3(-4, 0, 6));  // hard left of the listener
    te->Frames(3);
    // The distance is now 4, a gain of 0.5, and the peak also includes the clip's level: 0.5 * 0.5
    // = 0.25 on the louder side.
    EXPECT_NEAR(Out().VoicePeak(s->Voice()), 0.25f, 1e-3f);
}

TEST_F(AudioComponents, BadClipsAndGroupsAreReportedAndPlayGoesOn) {
    // Capturing starts before the scene loads, so messages logged during loading are seen too.
    LogCapture log;
    Scene(
        R"([{"name":"A","components":[{"type":"AudioSource","clip":"missing","outputAudioMixerGroup":"Nope"}]},
              {"name":"B","components":[{"type":"AudioSource","clip":"half","outputAudioMixerGroup":"Nope"}]}])");
    te->Frames(2);
    auto logged = [&](LogLevel level, const std::string& part) {
        for (const LogEntry& e : log.Entries())
            if (e.level == level && e.text.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged(LogLevel::Error, "Audio clip \"missing\" not loaded"));
    EXPECT_TRUE(logged(LogLevel::Warning, "no mixer group \"Nope\""));
    // Only B plays: A has no clip, and B's unknown group falls back to Master.
    auto voices = Out().PlayingVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].group, "Master");
}
