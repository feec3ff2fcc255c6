/*
 * Plays sound shots through SoundManager::CreateAudioShot in a small scene and checks the returned
 * objects, their AudioSource and, in some tests, the voices at the output. The fixture loads the
 * scene first and then fetches the manager and a parent from it. Tests that depend on timing swap
 * in a table with a known clip length before they ask for a shot, then step frames and compare
 * against game time. A shot that may be destroyed along the way is held in a Ref, which tests
 * false once its object is gone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AudioTestScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"

namespace {

class SoundManagerTest : public AudioSceneTest {
protected:
    SoundManagerTest() {
        // The parent sits at (1,2,3), so a shot that takes its parent's position can be told from
        // one left at the default (0,0,0).
        Load("Level1",
             R"([{"name":"SoundManager","components":[{"type":"SoundManager","m_Parameters":"Sounds",
                                                               "m_AudioShot":"AudioShot"}]},
                           {"name":"Parent","position":[1,2,3]}])");
        manager = SoundManager::GetInstance();
        parent = &FindGameObject("Parent")->transform;
    }
    // A table of known clip lengths instead of the shipped one.
    void UseTable(float seconds) {
        auto table = std::make_shared<DataSoundManager>();
        table->m_Sounds.push_back(TableEntry(GameSounds::Coin, ConstantClip("coin", seconds)));
        // Lookups use this table from now on and it holds only Coin, so call this before creating
        // the shot.
        manager->m_Parameters = table;
    }
    static AudioSource* Source(GameObject* go) { return go ? go->GetComponent<AudioSource>() : nullptr; }

    SoundManager* manager = nullptr;
    Transform* parent = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, RegistersItselfAndReadsItsTable) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SoundManager::m_Instance.Get(), manager);
    ASSERT_NE(manager->GetParameters(), nullptr);
    EXPECT_EQ(manager->GetClip(GameSounds::Coin)->Name(), "L_Coin");
}

TEST_F(SoundManagerTest, EveryOverloadFillsInItsDefaults) {
    using Call = std::function<GameObject*(SoundManager&, Transform*)>;
    const std::string id = GameSounds::Coin;
    // Each row pairs a call with what its shot must look like. The second argument's type selects
    // the overload: 1.3f is a delay, false switches the distance effect off, a Transform* parents
    // the shot. blend is 1 with the distance effect and 0 without; the delay form is expected
    // flat, the plain clip form is not.
    struct Case {
        const char* what;
        Call call;
        bool parented;
        Vec3 position;
        float pitch, blend;
        bool loop;
        float volume;
        bool playsAtOnce;
    } cases[] = {
        {"(clip)",
         [&](SoundManager& m, Transform*) { return m.CreateAudioShot(id); },
         false,
         {0, 0, 0},
         1,
         1,
         false,
         1,
         true},
        {"(clip, delay)",
         [&](SoundManager& m, Transform*) { return m.CreateAudioShot(id, 1.3f); },
         false,
         {0, 0, 0},
         1,
         0,
         false,
         1,
         false},
        {"(clip, pos)",
         [&](SoundManager& m, Transform*) { return m.CreateAudioShot(id, Vec3(4, 5, 6)); },
         false,
         {4, 5, 6},
         1,
         1,
         false,
         1,
         true},
        {"(clip, pos, pitch, distanceEffect)",
         [&](SoundManager& m, Transform*) { return m.CreateAudioShot(id, Vec3(4, 5, 6), 1.5f, false); },
         false,
         {4, 5, 6},
         1.5f,
         0,
         false,
         1,
         true},
        {"(clip, distanceEffect)",
         [&](SoundManager& m, Transform*) { return m.CreateAudioShot(id, false); },
         false,
         {0, 0, 0},
         1,
         0,
         false,
         1,
         true},
        {"(clip, t)",
         [&](SoundManager& m, Transform* t) { return m.CreateAudioShot(id, t); },
         true,
         {1, 2, 3},
         1,
         1,
         false,
         1,
         true},
        {"(clip, t, volume)",
         [&](SoundManager& m, Transform* t) { return m.CreateAudioShot(id, t, 0.4f); },
         true,
         {1, 2, 3},
         1,
         1,
         false,
         0.4f,
         true},
        {"(clip, t, loop)",
         [&](SoundManager& m, Transform* t) { return m.CreateAudioShot(id, t, true); },
         true,
         {1, 2, 3},
         1,
         1,
         true,
         1,
         true},
        {"full form",
         [&](SoundManager& m, Transform* t) {
             // The position is in world space even under a parent: the shot must end at (7,7,7),
             // not at (8,9,10). A delay of 0 must start it within the call.
             return m.CreateAudioShot(id, 0.0f, t, Vec3(7, 7, 7), 0.8f, true, true, 0.3f);
         },
         true,
         {7, 7, 7},
         0.8f,
         1,
         true,
         0.3f,
         true},
    };
    // No frame runs between the call and the checks, so playsAtOnce means playing by the time the
    // call returns.
    for (const Case& c : cases) {
        GameObject* go = c.call(*manager, parent);
        ASSERT_NE(go, nullptr) << c.what;
        AudioSource* s = Source(go);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(go->transform.parent(), c.parented ? parent : nullptr) << c.what;
        EXPECT_NEAR(glm::distance(go->transform.position(), c.position), 0.0f, 1e-5f) << c.what;
        EXPECT_NEAR(glm::angle(go->transform.rotation()), 0.0f, 1e-5f) << c.what;
        EXPECT_EQ(s->clip()->Name(), "L_Coin") << c.what;
        EXPECT_FLOAT_EQ(s->pitch, c.pitch) << c.what;
        EXPECT_FLOAT_EQ(s->spatialBlend, c.blend) << c.what;
        EXPECT_EQ(s->loop, c.loop) << c.what;
        EXPECT_FLOAT_EQ(s->volume, c.volume) << c.what;
        EXPECT_EQ(s->isPlaying(), c.playsAtOnce) << c.what;
        Destroy(go);
    }
}

TEST_F(SoundManagerTest, ADelayedShotPlaysInFullAndGoesAtLengthPlusDelay) {
    UseTable(2.0f);
    te->Frames(1);
    const double requested = Time::time();
    Ref<GameObject> shot = manager->CreateAudioShot(GameSounds::Coin, 1.3f);
    ASSERT_TRUE(shot);
    Ref<AudioSource> source = Source(shot.Get());
    float furthest = 0.0f;
    double firstHeard = -1.0;
    // The five second cap keeps a shot that is never destroyed from hanging the test; EXPECT_FALSE
    // below then fails.
    while (shot && Time::time() - requested < 5.0) {
        te->Frames(1);
        if (!source) break;
        if (source->isPlaying() && firstHeard < 0.0) firstHeard = Time::time() - requested;
        furthest = std::max(furthest, source->time());
    }
    EXPECT_FALSE(shot);
    // 2.0 s of clip plus 1.3 s of delay. Times are sampled once a frame, hence the tolerance of
    // one frame.
    EXPECT_NEAR(Time::time() - requested, 3.3, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(firstHeard, 1.3, 1.0 / 60.0 + 1e-6);
    // A shot destroyed 2.0 s after the request, with the delay left out, would have reached only
    // about 0.7 s.
    EXPECT_GT(furthest, 1.95f);
}

TEST_F(SoundManagerTest, PauseHoldsDelayedShotsAndPostponesDestruction) {
    UseTable(1.0f);
    te->Frames(1);
    Ref<GameObject> delayed = manager->CreateAudioShot(GameSounds::Coin, 0.5f);
    Ref<GameObject> running = manager->CreateAudioShot(GameSounds::Coin, false);
    // Six frames use up 0.1 s, leaving 0.4 s of the delay when time stops.
    te->Frames(6);
    const float runningAt = Source(running.Get())->time();
    Time::SetTimeScale(0.0f);
    te->Frames(300);  // five seconds of real time
    ASSERT_TRUE(delayed);
    ASSERT_TRUE(running);
    EXPECT_FALSE(Source(delayed.Get())->isPlaying());
    EXPECT_FLOAT_EQ(Source(running.Get())->time(), runningAt);
    Time::SetTimeScale(1.0f);
    // This covers the 0.4 s of delay left. With the 1.1 s below, 1.7 s of scaled time have passed,
    // beyond both ends at 1.5 s and 1.0 s.
    te->Seconds(0.5);
    EXPECT_TRUE(Source(delayed.Get())->isPlaying());
    te->Seconds(1.1);
    EXPECT_FALSE(delayed);
    EXPECT_FALSE(running);
}

TEST_F(SoundManagerTest, AnUnknownIdentifierMakesNothing) {
    LogCapture log;
    const int before = ObjectCount();
    EXPECT_EQ(manager->CreateAudioShot("L_Trampoline3"), nullptr);
    // The full form names a parent, so an object made before the lookup failed would show up among
    // its children.
    EXPECT_EQ(manager->CreateAudioShot("L_Trampoline3", 1.0f, parent, Vec3(0), 1, true, true, 1), nullptr);
    te->Frames(1);
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Sound type: L_Trampoline3 wanst found!"));
    EXPECT_TRUE(Out().PlayingVoices().empty());
}

TEST_F(SoundManagerTest, PositionalShotsStayPutOrFollowTheirParent) {
    UseTable(2.0f);
    GameObject* fixed = manager->CreateAudioShot(GameSounds::Coin, Vec3(5, 0, -5));
    GameObject* follower = manager->CreateAudioShot(GameSounds::Coin, parent);
    // Half a second, well inside the 2 s clip, so both raw pointers stay valid. The parent moves 3
    // units along x, from (1,2,3) to (4,2,3).
    for (int i = 0; i < 30; ++i) {
        parent->SetPosition(parent->position() + Vec3(0.1f, 0, 0));
        te->Frames(1);
    }
    EXPECT_NEAR(glm::distance(fixed->transform.position(), Vec3(5, 0, -5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(follower->transform.position(), parent->position()), 0.0f, 1e-4f);
}

TEST_F(SoundManagerTest, LoopingShotsStayUntilTheirOwnerGoes) {
    UseTable(0.5f);
    Ref<GameObject> rails = manager->CreateAudioShot(GameSounds::Coin, parent, true);
    // Six clip lengths: a shot destroyed by its length would be long gone.
    te->Seconds(3.0);
    ASSERT_TRUE(rails);
    EXPECT_TRUE(Source(rails.Get())->isPlaying());
    Destroy(parent->gameObject());
    te->Frames(1);
    EXPECT_FALSE(rails);
    EXPECT_TRUE(Out().PlayingVoices().empty());
}

TEST_F(SoundManagerTest, ADelayedShotDiesWithItsManager) {
    UseTable(1.0f);
    Ref<GameObject> shot = manager->CreateAudioShot(GameSounds::Coin, 0.5f);
    Destroy(manager->gameObject());
    // At 1.0 s the shot would be halfway through its clip had the manager started it at 0.5 s, and
    // its destruction is due at 1.5 s.
    te->Seconds(1.0);
    ASSERT_TRUE(shot);  // still waiting for its destruction time
    EXPECT_FALSE(Source(shot.Get())->isPlaying());
    EXPECT_EQ(SoundManager::GetInstance(), nullptr);
}

TEST_F(SoundManagerTest, ShotsAreHeardThroughTheEffectsGroup) {
    UseTable(1.0f);
    GameObject* flat = manager->CreateAudioShot(GameSounds::Coin, false);
    te->Frames(2);
    auto voices = Out().PlayingVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].group, "Effects");
    EXPECT_NEAR(voices[0].peak, 0.5f, 1e-3f);
    Out().Mixer().SetFloat("Volume-Effects", -80.0f);
    te->Frames(2);
    // Exactly zero: -80 has to mute the group, not merely make it quiet.
    EXPECT_EQ(Out().VoicePeak(Source(flat)->Voice()), 0.0f);
}
