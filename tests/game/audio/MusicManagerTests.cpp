/*
 * Runs MusicManager inside a real engine and judges it by the decibel values it leaves on the
 * mixer's parameters. Start loads the scene and fills in mm, so it has to come before any use of
 * mm, and a stored setting that should affect the opening fade has to be written before it. The
 * tests then step frames and compare the mixer with Expected, which works out a fade in linear
 * level and turns the result into decibels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AudioTestScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Settings.h"
#include "game/audio/MusicManager.h"

namespace {

// The manager as the first scene holds it: the loop source on its object,
// the stinger and cut-scene sources on its children.
const char* kPreloader = R"([{"name":"MusicManager","components":[{"type":"MusicManager"},
    {"type":"AudioSource","clip":"Music_Loop","loop":true,"outputAudioMixerGroup":"Loop"}],
  "children":[
    {"name":"Stinger","components":[{"type":"AudioSource","clip":"Music_Stinger","playOnAwake":false,"outputAudioMixerGroup":"Stinger"}]},
    {"name":"30","components":[{"type":"AudioSource","clip":"Music_30","playOnAwake":false,"outputAudioMixerGroup":"30"}]}]}])";

// Seconds of game time in one stepped frame; expected fade levels are counted in these.
constexpr float kFrame = 1.0f / 60.0f;

class MusicManagerTest : public AudioSceneTest {
protected:
    void Start() {
        Load("Preloader", kPreloader);
        mm = MusicManager::GetInstance();
        ASSERT_NE(mm, nullptr);
    }
    float Db(const char* param) {
        // Lies outside the -80 to 0 range of the fades, so a failed read cannot pass for a real
        // level.
        float db = 123.0f;
        EXPECT_TRUE(Out().Mixer().GetFloat(param, db)) << param;
        return db;
    }
    void SetDb(const char* param, float db) { Out().Mixer().SetFloat(param, db); }
    AudioSource* Child(const char* name) {
        return mm->transform().Find(name)->gameObject()->GetComponent<AudioSource>();
    }
    // The fade is straight in level, not in decibels: from 0.0001 to 1 after 0.35 of 0.7 s the
    // level is about 0.5, which is -6 dB. The minimum holds the target once the time is up. A
    // level of 0.0001 is exactly -80 dB.
    static float Expected(float start, float target, float elapsed, float duration = 0.7f) {
        float level = start + (target - start) * std::min(1.0f, elapsed / duration);
        return std::clamp(20.0f * std::log10(level), -80.0f, 0.0f);
    }

    MusicManager* mm = nullptr;
};

}  // namespace

TEST_F(MusicManagerTest, SwitchesReadStoredIntegersAndOnlyOneIsOn) {
    struct Case {
        bool stored;
        int value;
        bool on;
    } cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 2, false}, {true, -1, false}};
    for (const Case& c : cases) {
        // Each case starts from empty settings, so the case without stored keys really tests the
        // default. The two switches are static, so no scene is needed.
        Settings::DeleteAll();
        if (c.stored) {
            Settings::SetInt("MusicEnabled", c.value);
            Settings::SetInt("AudioEnabled", c.value);
        }
        EXPECT_EQ(MusicManager::IsMusicEnabled(), c.on) << c.value;
        EXPECT_EQ(MusicManager::IsAudioEnabled(), c.on) << c.value;
    }
}

TEST_F(MusicManagerTest, AFreshInstallFadesTheLoopInAndWritesNoKeys) {
    Start();
    EXPECT_EQ(MusicManager::m_Instance.Get(), mm);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);  // the mixer's starting level
    te->Frames(1);                               // first step in the frame the fade starts
    EXPECT_NEAR(Db("Volume-Loop"), Expected(0.0001f, 1.0f, kFrame), 1e-3f);
    te->Frames(20);
    // 21 frames are 0.35 s, half of the 0.7 s fade.
    EXPECT_NEAR(Db("Volume-Loop"), Expected(0.0001f, 1.0f, 21 * kFrame), 1e-3f);
    EXPECT_NEAR(Db("Volume-Loop"), -6.0f, 0.1f);  // about half way in level
    // 0.35 + 0.5 s is past the fade's end, so the level must sit on 0 dB.
    te->Seconds(0.5);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), 0.0f);
    // Reading a missing switch as on must not store that answer.
    EXPECT_FALSE(Settings::HasKey("MusicEnabled"));
    EXPECT_FALSE(Settings::HasKey("AudioEnabled"));
    // The loop's own source plays from the start and is never touched.
    EXPECT_TRUE(mm->gameObject()->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(Child("Stinger")->isPlaying());
}

TEST_F(MusicManagerTest, MusicOffAtStartLeavesTheMixerAlone) {
    // Written before Start, because the manager looks at the switch when it decides whether to
    // fade in.
    Settings::SetInt("MusicEnabled", 0);
    Start();
    te->Seconds(1.0);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);
    // The fallback of 7 tells a stored 0 from a missing key.
    EXPECT_EQ(Settings::GetInt("MusicEnabled", 7), 0);
}

TEST_F(MusicManagerTest, SwitchStepsInDecibels) {
    Start();
    // Lets the 0.7 s opening fade finish, so that it cannot write over the levels set below.
    te->Seconds(1.0);
    // The loop, the stinger and the cut-scene music follow the music switch; effects and ambient
    // follow the sound switch. Ambient's on level is 0.35, about -9.12 dB, with or without music.
    struct Case {
        bool music, sound;
        float loop, effects, ambient;
    } cases[] = {{false, false, -80, -80, -80},
                 {true, true, 0, 0, 20.0f * std::log10(0.35f)},
                 {true, false, 0, -80, -80},
                 {false, true, -80, 0, -9.12f}};
    for (const Case& c : cases) {
        mm->EnableMusic(c.music);
        mm->EnableAudio(c.sound);
        EXPECT_NEAR(Db("Volume-Loop"), c.loop, 0.01f);
        EXPECT_NEAR(Db("Volume-30"), c.loop, 0.01f);
        EXPECT_NEAR(Db("Volume-Stinger"), c.loop, 0.01f);
        EXPECT_NEAR(Db("Volume-Effects"), c.effects, 0.01f);
        EXPECT_NEAR(Db("Volume-Ambient"), c.ambient, 0.01f);
        EXPECT_EQ(Settings::GetInt("MusicEnabled", 7), c.music ? 1 : 0);
        EXPECT_EQ(Settings::GetInt("AudioEnabled", 7), c.sound ? 1 : 0);
        EXPECT_FLOAT_EQ(mm->m_MaxMusicVolume, c.music ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(mm->m_MaxAudioVolume, c.sound ? 1.0f : 0.0f);
    }
    // A ceiling below one scales the "on" level.
    mm->EnableAudio("Volume-Effects", true, 0.5f);
    EXPECT_NEAR(Db("Volume-Effects"), -6.0206f, 1e-3f);
}

TEST_F(MusicManagerTest, WithMusicOffEveryFadeEndsSilent) {
    Start();
    te->Seconds(1.0);
    // This sets the music ceiling to 0, and a fade's target is multiplied by the ceiling, so even
    // PlayLoop now leads to silence.
    mm->EnableMusic(false);
    SetDb("Volume-Loop", -6.0f);  // whatever the loop was at
    mm->PlayLoop();
    te->Frames(1);
    EXPECT_LT(Db("Volume-Loop"), -6.0f);  // heads down, not up
    te->Seconds(1.0);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);
}

TEST_F(MusicManagerTest, SwitchingMusicOffMidFadeKeepsTheRestSilent) {
    Start();
    te->Frames(10);
    // Ten frames give a level of about 0.24, or -12.5 dB, which proves that the fade is under way
    // when the music is switched off.
    ASSERT_GT(Db("Volume-Loop"), -20.0f);
    mm->EnableMusic(false);
    // Keeps the highest value of 60 frames, longer than the rest of the fade, so one audible frame
    // is enough to fail.
    float loudest = -80.0f;
    for (int i = 0; i < 60; ++i) {
        te->Frames(1);
        loudest = std::max(loudest, Db("Volume-Loop"));
    }
    EXPECT_FLOAT_EQ(loudest, -80.0f);
}

TEST_F(MusicManagerTest, OverlappingFadesBothRunAndTheLaterHasTheLastWord) {
    Start();
    te->Seconds(1.0);
    mm->SilentLoop();
    te->Frames(18);  // the call took the first step at once: 19 steps, about 0.3 s
    // Back from decibels to level: after 19 steps about 0.55. The next fade starts from this
    // value, not from silence.
    const float atSwitch = std::pow(10.0f, Db("Volume-Loop") / 20.0f);
    EXPECT_NEAR(atSwitch, 1.0f + (0.0001f - 1.0f) * 19 * kFrame / 0.7f, 1e-3f);
    mm->PlayLoop();
    // The older fade has about 23 steps left, so the 30 frames cover both the overlap and the time
    // after it. The i + 1 counts the step PlayLoop takes at once.
    for (int i = 1; i <= 30; ++i) {
        te->Frames(1);
        // Both write every frame; the later-started fade writes last.
        ASSERT_NEAR(Db("Volume-Loop"), Expected(atSwitch, 1.0f, static_cast<float>(i + 1) * kFrame), 2e-3f)
            << i;
    }
    te->Seconds(1.0);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), 0.0f);

    // The other way round: the silent fade is started later, so this time silence wins.
    mm->PlayLoop();
    te->Frames(12);
    mm->SilentLoop();
    te->Seconds(1.0);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), -80.0f);
}

TEST_F(MusicManagerTest, EveryFadeEndsExactlyOnItsTarget) {
    Start();
    te->Seconds(1.0);
    // The target is clamped to 0.0001 to 1 and then multiplied by the ceiling. A target of 2 ends
    // at 0 dB, 1 under a ceiling of 0.3 at about -10.5 dB, and 0 under 0.6 would give -84.4 dB but
    // stops at -80.
    struct Case {
        float startDb, target, ceiling;
    } cases[] = {{0.0f, 0.0f, 1.0f},   {-3.0f, 0.0f, 1.0f}, {-80.0f, 1.0f, 1.0f}, {0.0f, 0.25f, 1.0f},
                 {-40.0f, 0.7f, 1.0f}, {0.0f, 1.0f, 0.3f},  {-12.0f, 0.0f, 0.6f}, {-80.0f, 2.0f, 1.0f}};
    for (const Case& c : cases) {
        // The music ceiling applies to any parameter that is faded, here the effects.
        mm->m_MaxMusicVolume = c.ceiling;
        SetDb("Volume-Effects", c.startDb);
        mm->StartRoutine(mm->StartFade(Out().Mixer(), "Volume-Effects", 0.7f, c.target));
        te->Seconds(1.0);
        const float level = std::clamp(c.target, 0.0001f, 1.0f) * c.ceiling;
        EXPECT_FLOAT_EQ(Db("Volume-Effects"), std::clamp(20.0f * std::log10(level), -80.0f, 0.0f))
            << c.startDb << " dB to " << c.target << " x " << c.ceiling;
    }
}

TEST_F(MusicManagerTest, FadesUseGameTimeAndAZeroDurationChangesNothing) {
    Start();
    te->Frames(10);
    const float held = Db("Volume-Loop");
    // With time standing still, 120 frames must not move the fade; it goes on from the held level
    // once the scale is back at 1.
    Time::SetTimeScale(0.0f);
    te->Frames(120);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), held);
    Time::SetTimeScale(1.0f);
    te->Seconds(1.0);
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), 0.0f);

    SetDb("Volume-Effects", -12.0f);
    // A duration of zero or less ends without a write, so the level does not even jump to the
    // target.
    mm->StartRoutine(mm->StartFade(Out().Mixer(), "Volume-Effects", 0.0f, 1.0f));
    mm->StartRoutine(mm->StartFade(Out().Mixer(), "Volume-Effects", -1.0f, 0.0f));
    te->Frames(5);
    EXPECT_FLOAT_EQ(Db("Volume-Effects"), -12.0f);
}

TEST_F(MusicManagerTest, StingerAndCutSceneMusicPlayFromTheStartAndFadeIn) {
    Start();
    te->Seconds(1.0);
    struct Case {
        const char* child;
        const char* param;
        void (MusicManager::*play)();
    } cases[] = {{"Stinger", "Volume-Stinger", &MusicManager::PlayStinger},
                 {"30", "Volume-30", &MusicManager::Play30}};
    for (const Case& c : cases) {
        AudioSource* source = Child(c.child);
        EXPECT_FLOAT_EQ(Db(c.param), -80.0f) << c.child;
        // std::invoke, not mm->*: GCC 12's vptr check on a member-function-pointer
        // call through a data member reads the object from an unset register.
        std::invoke(c.play, mm);
        EXPECT_TRUE(source->isPlaying()) << c.child;
        te->Seconds(1.0);
        EXPECT_FLOAT_EQ(Db(c.param), 0.0f) << c.child;
        // After one second of playing, the position shows that the clip began at its start.
        EXPECT_NEAR(source->time(), 1.0f, 0.05f) << c.child;
        std::invoke(c.play, mm);  // again: back to the start
        te->Frames(1);
        EXPECT_LT(source->time(), 0.05f) << c.child;
    }
}

TEST_F(MusicManagerTest, SurvivesSceneLoadsAndKeepsPlaying) {
    Start();
    te->Seconds(1.0);
    te->engine().RegisterScene("Menu", Json::parse(R"({"objects":[{"name":"Menu"}]})"));
    te->engine().LoadScene("Menu");
    te->Frames(2);
    EXPECT_EQ(te->engine().ActiveSceneName(), "Menu");
    // Empties the stored reference, so GetInstance has to find the surviving object again instead
    // of returning what it remembered.
    MusicManager::m_Instance.Reset();
    EXPECT_EQ(MusicManager::GetInstance(), mm);
    EXPECT_TRUE(mm->gameObject()->GetComponent<AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(Db("Volume-Loop"), 0.0f);
}
