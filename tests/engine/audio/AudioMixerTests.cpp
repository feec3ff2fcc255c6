/*
 * Checks the mixer's arithmetic and bookkeeping with no sound involved: volumes are set in
 * decibels through named parameters, and a group's effective gain multiplies its own with those of
 * its parents. Layouts come from the built-in defaults, from single AddGroup calls or from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"

TEST(AudioMixer, DefaultLayoutExposesTheGameParameters) {
    AudioMixer mixer;
    mixer.AddDefaultGroups();
    for (const char* p : {"Volume-Loop", "Volume-Stinger", "Volume-30", "Volume-Effects", "Volume-Ambient"}) {
        EXPECT_TRUE(mixer.HasParameter(p)) << p;
        EXPECT_TRUE(mixer.SetFloat(p, -12.5f)) << p;
        // Starts at a value other than the expected one, so GetFloat has to write it. For an
        // unknown name below, the 7 must stay untouched.
        float db = 1.0f;
        ASSERT_TRUE(mixer.GetFloat(p, db));
        EXPECT_FLOAT_EQ(db, -12.5f);
    }
    float db = 7.0f;
    EXPECT_FALSE(mixer.SetFloat("Volume-Nothing", 0.0f));
    EXPECT_FALSE(mixer.GetFloat("Volume-Nothing", db));
    EXPECT_FLOAT_EQ(db, 7.0f);
}

TEST(AudioMixer, ClampsToTheDecibelRangeAndTreatsTheFloorAsSilence) {
    AudioMixer mixer;
    int g = mixer.AddGroup("Effects", "Master", "Volume-Effects");
    // Gain is 10^(dB / 20), so -6.0206 dB halves the level. Values above 0 are stored as 0 and
    // those below -80 as -80, where the gain is zero.
    struct Case {
        float set, stored, gain;
    } cases[] = {{0.0f, 0.0f, 1.0f},
                 {6.0f, 0.0f, 1.0f},
                 {-6.0206f, -6.0206f, 0.5f},
                 {-80.0f, -80.0f, 0.0f},
                 {-200.0f, -80.0f, 0.0f}};
    for (const Case& c : cases) {
        mixer.SetFloat("Volume-Effects", c.set);
        float db = 0.0f;
        mixer.GetFloat("Volume-Effects", db);
        EXPECT_FLOAT_EQ(db, c.stored) << c.set;
        EXPECT_NEAR(mixer.EffectiveGain(g), c.gain, 1e-4f) << c.set;
    }
}

TEST(AudioMixer, ChildGroupsFollowTheirParents) {
    AudioMixer mixer;
    int music = mixer.AddGroup("Music", "Master", "Volume-Music");
    int loop = mixer.AddGroup("Loop", "Music", "Volume-Loop", -6.0206f);
    EXPECT_NEAR(mixer.EffectiveGain(loop), 0.5f, 1e-4f);
    mixer.SetFloat("Volume-Music", -6.0206f);
    // Half from Loop times half from Music gives a quarter.
    EXPECT_NEAR(mixer.EffectiveGain(loop), 0.25f, 1e-4f);
    // Group 0 is Master, so its silence reaches both groups below it.
    mixer.SetGroupDb(0, -80.0f);
    EXPECT_EQ(mixer.EffectiveGain(music), 0.0f);
    EXPECT_EQ(mixer.EffectiveGain(loop), 0.0f);
}

TEST(AudioMixer, LayoutDataIsCheckedAndBadEntriesAreNamed) {
    AudioMixer mixer;
    mixer.AddGroups(
        nlohmann::json::parse(R"({"groups":[{"name":"Loop","parameter":"Volume-Loop","volume":-80},
                                                        {"name":"Sub","parent":"Loop"}]})"));
    // Master counts as well, next to Loop and Sub.
    EXPECT_EQ(mixer.GroupCount(), 3);
    float db = 0.0f;
    mixer.GetFloat("Volume-Loop", db);
    EXPECT_FLOAT_EQ(db, -80.0f);

    const char* bad[] = {R"({"groups":{}})",
                         R"({"groups":[{"parent":"Master"}]})",
                         R"({"groups":[{"name":"Loop"}]})",
                         R"({"groups":[{"name":"A","parent":"Nowhere"}]})",
                         R"({"groups":[{"name":"B","parameter":"Volume-Loop"}]})",
                         R"({"groups":[{"name":"C","volume":"loud"}]})"};
    for (const char* text : bad) {
        // A fresh mixer for each entry keeps one failure from affecting the next; Loop is added
        // first so that the repeated name and parameter have something to clash with.
        AudioMixer copy;
        copy.AddGroups(nlohmann::json::parse(R"({"groups":[{"name":"Loop","parameter":"Volume-Loop"}]})"));
        EXPECT_THROW(copy.AddGroups(nlohmann::json::parse(text)), std::invalid_argument) << text;
    }
}
