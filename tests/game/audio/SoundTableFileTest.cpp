// A sound table file that cannot be read fails the scene naming it with one
// error, like any broken scene file; no exception reaches the frame loop.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/audio/DataSoundManager.h"
#include "support/TestEngine.h"

namespace {
// Content is read from the fixture folder, so "Sounds" means its data/Sounds.json and not the
// game's table.
EngineConfig HugeSounds() {
    EngineConfig c;
    c.contentDir = HATHEIST_TEST_FIXTURES "/scenes/HugeSounds";
    return c;
}

TEST(SoundTableFile, ANumberBeyondADoubleIsReportedLikeASyntaxError) {
    TestEngine te(HugeSounds());
    try {
        DataSoundManager::Load("Sounds");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("data/Sounds.json is not valid JSON"), std::string::npos)
            << e.what();
    }

    // Capturing starts after the direct load above, so the single error counted below comes from
    // loading the scene.
    LogCapture log;
    Log::SetEcho(false);
    EXPECT_FALSE(te->LoadSceneNow("SoundTable"));
    te.Frames(1);
    Log::SetEcho(true);
    // Has to stop the test on a mismatch, because the next line reads the first captured text.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Texts()[0];
    // The one line has to lead from the scene file over the object and its field to the table
    // file.
    for (const char* m : {"scenes/SoundTable.json", "'Sound'", "'m_Parameters'", "data/Sounds.json"})
        EXPECT_NE(line.find(m), std::string::npos) << m << " in: " << line;
    EXPECT_EQ(FindGameObject("Sound"), nullptr);
}

TEST(SoundTableFile, AMistypedEntryTypeNamesTheEntry) {
    try {
        // The type is the number 3 where a text is needed; the error names the entry by index and
        // by name.
        DataSoundManager::FromJson(
            Json::parse(R"({"m_Sounds":[{"type":3,"m_SoundEnum":"L_Coin","m_AudioClip":"L_Coin"}]})"),
            "data/Test.json");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("data/Test.json: m_Sounds[0] (L_Coin): \"type\" must be a text"),
                  std::string::npos)
            << e.what();
    }
}
}  // namespace
