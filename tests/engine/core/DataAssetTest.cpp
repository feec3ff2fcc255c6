// Data assets in content/data/ that cannot be read are reported like a broken
// scene: one error naming the file, and the engine goes on with its defaults.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "support/TestEngine.h"

namespace {
TEST(DataAssets, AMixerLayoutWithANumberBeyondADoubleFallsBackToTheDefaultLayout) {
    EngineConfig c;
    c.contentDir = HATHEIST_TEST_FIXTURES "/scenes/HugeMixer";
    TestEngine te(c);
    std::string error;
    // Loaded directly first: the failure comes back as null with the reason in the string.
    EXPECT_EQ(Assets::LoadData("Mixer", error), nullptr);
    EXPECT_NE(error.find("data/Mixer.json is not valid JSON"), std::string::npos) << error;

    // Capturing starts after the direct load, so the one error counted below comes from the
    // engine's own frame.
    LogCapture log;
    // The error is expected, so it is kept off the test output. Echo is switched back on before
    // the checks that can leave the test early.
    Log::SetEcho(false);
    te.Frames(1);
    Log::SetEcho(true);
    // Must be an ASSERT, as the next line reads the first text.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.Texts()[0].find("data/Mixer.json"), std::string::npos) << log.Texts()[0];
    AudioSystem* audio = AudioSystem::Get();
    ASSERT_NE(audio, nullptr);
    float db = 0.0f;
    // GetFloat returns true only for parameters the mixer knows, which shows that the default
    // groups were set up.
    for (const char* p : {"Volume-Loop", "Volume-Stinger", "Volume-30", "Volume-Effects", "Volume-Ambient"})
        EXPECT_TRUE(audio->Mixer().GetFloat(p, db)) << p;
}

TEST(DataAssets, MixerGroupValuesAreCheckedByType) {
    struct Case {
        const char* layout;
        const char* mention;
    };
    // 1e300 and -1e39 are valid doubles but lie beyond a float's range of about 3.4e38, so they
    // parse and must be refused by AddGroups.
    const Case cases[] = {
        {R"({"groups":[{"name":"A","parent":5}]})", "\"parent\" must be a text"},
        {R"({"groups":[{"name":"A","parameter":["Volume-A"]}]})", "\"parameter\" must be a text"},
        {R"({"groups":[{"name":"A","volume":true}]})", "\"volume\" must be a number"},
        {R"({"groups":[{"name":"A","volume":1e300}]})", "\"volume\" out of range"},
        {R"({"groups":[{"name":"A","volume":-1e39}]})", "\"volume\" out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        AudioMixer mixer;
        try {
            mixer.AddGroups(nlohmann::json::parse(c.layout));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("mixer group \"A\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
        // The group is refused as a whole: a bad value must not leave a half-made "A" behind.
        EXPECT_EQ(mixer.GroupCount(), 1) << "only Master";
    }
}
}  // namespace
