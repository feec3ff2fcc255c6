/*
 * Follows a sound from its text identifier to the clip that is played: the list of identifiers,
 * the SoundType wrapper, the table entries and the lookup in DataSoundManager. The lookup and
 * cycling tests build small tables in memory, while the last two tests need an engine because
 * their clips come from the content folder. An entry with several clips remembers its position
 * between requests, so the order and number of requests decide which clip name is expected.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "game/audio/DataSound.h"
#include "game/audio/DataSoundArray.h"
#include "game/audio/DataSoundManager.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundType.h"
#include "support/TestEngine.h"

namespace {

std::shared_ptr<const AudioClip> Clip(const std::string& name) {
    // Ten samples at 1000 a second are enough, since the tests tell clips apart by name alone.
    return std::make_shared<AudioClip>(name, 1000, 1, std::vector<float>(10, 0.1f));
}

std::unique_ptr<DataSoundArray> Array(const std::string& id, std::initializer_list<const char*> clips) {
    auto a = std::make_unique<DataSoundArray>();
    a->m_SoundEnum = id;
    for (const char* c : clips) a->m_AudioClip.push_back(Clip(c));
    return a;
}

std::unique_ptr<DataSound> Single(const std::string& id, const std::string& clip) {
    auto s = std::make_unique<DataSound>();
    s->m_SoundEnum = id;
    s->m_AudioClip = Clip(clip);
    return s;
}

}  // namespace

TEST(GameSounds, ThirtyDistinctIdentifiersWithTheirGroupPrefixes) {
    const auto& all = GameSounds::All();
    ASSERT_EQ(all.size(), 30u);
    // A set drops duplicates, so a repeated identifier would make it smaller than 30.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 30u);
    for (const auto& id : all) {
        const std::string prefix = id.substr(0, 2);
        EXPECT_TRUE(prefix == "L_" || prefix == "P_" || prefix == "E_" || prefix == "R_" || prefix == "G_")
            << id;
    }
    // A constant's name and its text can differ, as here, and tables are matched by the text.
    // These lines pin the exact strings.
    EXPECT_EQ(GameSounds::Player_Singin, "E_Singing");
    EXPECT_EQ(GameSounds::Null, "L_Null");
    EXPECT_EQ(GameSounds::RacoonSpoted, "R_RacoonSpoted");
    EXPECT_EQ(GameSounds::GUIButtonClick, "G_ButtonClick");
}

TEST(SoundType, EmptyMeansNull) {
    // The null pointer case matters because a std::string must not be built from one; the
    // constructor has to catch it first.
    struct Case {
        SoundType type;
        const char* held;
        bool isNull;
    } cases[] = {{SoundType(""), "L_Null", true},
                 {SoundType(), "L_Null", true},
                 {SoundType(static_cast<const char*>(nullptr)), "L_Null", true},
                 {SoundType("L_Null"), "L_Null", true},
                 {SoundType("L_Coin"), "L_Coin", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.m_SoundEnum, c.held);
        EXPECT_EQ(c.type.IsNull(), c.isNull) << c.held;
    }
    SoundType cleared("P_Jump");
    cleared.m_SoundEnum.clear();  // a record emptied by hand still reads as no sound
    EXPECT_TRUE(cleared.IsNull());
}

// Text, a record and JSON null are all accepted, but writing gives plain text, so a record that is
// read and saved comes back in the short form.
TEST(SoundType, ReadsTextOrRecordAndWritesText) {
    EXPECT_EQ(Json::parse(R"("P_Land")").get<SoundType>().m_SoundEnum, "P_Land");
    EXPECT_EQ(Json::parse(R"({"m_SoundEnum":"E_Win"})").get<SoundType>().m_SoundEnum, "E_Win");
    EXPECT_TRUE(Json::parse("null").get<SoundType>().IsNull());
    EXPECT_EQ(Json(SoundType("L_Coin")), Json("L_Coin"));
}

// The index moves on before the clip is taken and wraps at the end: from 0 it goes to 1 (B), 2
// (C), 0 (A). With a single clip it wraps back to 0 every time.
TEST(DataSoundArray, CyclesFromTheSecondClip) {
    auto three = Array("P_Step", {"A", "B", "C"});
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) got.push_back(three->GetClip()->Name());
    EXPECT_EQ(got, (std::vector<std::string>{"B", "C", "A", "B", "C"}));

    auto one = Array("P_Step", {"Only"});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one->GetClip()->Name(), "Only");

    DataSoundArray empty;  // refused by the loader; in code it gives no clip rather than a crash
    EXPECT_EQ(empty.GetClip(), nullptr);
}

TEST(DataSoundManager, FirstMatchAnswersAndMissesAreLogged) {
    DataSoundManager table;
    table.m_Sounds.push_back(Single("L_Coin", "coin"));
    table.m_Sounds.push_back(Array("P_Step", {"s1", "s2"}));
    table.m_Sounds.push_back(Array("P_Step", {"never1", "never2"}));
    table.m_Sounds.push_back(Single("L_Coin", "never"));
    table.m_Sounds.push_back(std::make_unique<DataSoundBase>());  // a bare base entry has no clip

    LogCapture log;
    EXPECT_EQ(table.GetCustomSound("L_Coin")->Name(), "coin");
    // The first P_Step entry has two clips, so its requests give s2 and then s1.
    EXPECT_EQ(table.GetCustomSound("P_Step")->Name(), "s2");
    EXPECT_EQ(table.GetCustomSound("P_Step")->Name(), "s1");
    // The second P_Step entry is hidden by the first, and its untouched index shows that the
    // lookup did not advance it on the way.
    EXPECT_EQ(static_cast<DataSoundArray&>(*table.m_Sounds[2]).m_Index, 0);
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_EQ(table.GetCustomSound("L_Trampoline2"), nullptr);
    EXPECT_EQ(table.GetCustomSound("l_coin"), nullptr);  // case matters
    // Asserted as a count, so that each miss is logged once and the hits above add nothing.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Sound type: L_Trampoline2 wanst found!"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Sound type: l_coin wanst found!"));
}

TEST(DataSoundManager, MalformedTablesAreRefusedWithTheEntryNamed) {
    TestEngine te;  // content folder with the game's clips
    // Each message gives the entry's position, and its identifier too once that has been read. In
    // the case with two entries the first is valid, so the error must name index 1. An entry
    // without a type is read as a single clip.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"([])", "needs an \"m_Sounds\" array"},
        {R"({"m_Sounds":[3]})", "m_Sounds[0] must be an object"},
        {R"({"m_Sounds":[{"m_AudioClip":"L_Coin"}]})", "m_Sounds[0]: \"m_SoundEnum\" (text) is missing"},
        {R"({"m_Sounds":[{"m_SoundEnum":"L_Coin"}]})", "m_Sounds[0] (L_Coin): \"m_AudioClip\" is missing"},
        {R"({"m_Sounds":[{"m_SoundEnum":"L_Coin","m_AudioClip":"L_Coin"},{"type":"Random","m_SoundEnum":"P_Jump","m_AudioClip":"P_Jump"}]})",
         "m_Sounds[1] (P_Jump): unknown entry type \"Random\""},
        {R"({"m_Sounds":[{"type":"DataSoundArray","m_SoundEnum":"P_Step","m_AudioClip":[]}]})", "non-empty"},
        {R"({"m_Sounds":[{"type":"DataSoundArray","m_SoundEnum":"P_Step","m_AudioClip":"P_Step_1"}]})",
         "non-empty"},
        {R"({"m_Sounds":[{"m_SoundEnum":"L_Coin","m_AudioClip":"NoSuchClip"}]})",
         "NoSuchClip.wav: cannot open sound file"},
        {R"({"m_Sounds":[{"m_SoundEnum":"L_Coin","m_AudioClip":7}]})", "must name a clip"},
    };
    for (const Case& c : cases) {
        try {
            DataSoundManager::FromJson(Json::parse(c.json), "data/Test.json");
            // Reached only if the table was accepted. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::runtime_error& e) {
            std::string text = e.what();
            // The source name passed to FromJson must appear in the text, so that an error can be
            // traced to its table.
            EXPECT_NE(text.find("data/Test.json"), std::string::npos) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

TEST(DataSoundManager, TheShippedTableCoversEverySoundAndIsSharedForTheRun) {
    TestEngine te;
    LogCapture log;
    auto table = DataSoundManager::Load("Sounds");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    for (const auto& id : GameSounds::All()) {
        // L_Null is not looked up, so the table need not contain it and no logged miss spoils the
        // empty log expected below.
        if (id == GameSounds::Null) continue;
        auto clip = table->GetCustomSound(id);
        ASSERT_NE(clip, nullptr) << id;
        EXPECT_GT(clip->Length(), 0.01f) << id;
        EXPECT_LT(clip->Length(), 3.0f) << id;  // effects are short
    }
    EXPECT_TRUE(log.Entries().empty());
    // Loaded once: the step cycle carries on wherever the table is named again.
    auto again = DataSoundManager::Load("Sounds");
    // The same object, not an equal copy: the cycle position lives in the entries and would
    // otherwise start again.
    EXPECT_EQ(again.get(), table.get());
    auto next = again->GetCustomSound(GameSounds::PlayerStep)->Name();
    EXPECT_EQ(next, "P_Step_3");  // 2nd request overall (the loop above made the 1st)
    // A new run loads the table afresh.
    te.Restart();
    // The first request of the new run gives the second clip again. The old table is still held by
    // this test, so the restart itself must have cleared the cache.
    EXPECT_EQ(DataSoundManager::Load("Sounds")->GetCustomSound(GameSounds::PlayerStep)->Name(), "P_Step_2");
}
