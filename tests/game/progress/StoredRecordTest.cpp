// How a stored progress record is read back: every stored entry starts from
// the default record's entry for its slot, only correctly typed values are
// taken, and anything that had to be repaired keeps the original text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/progress/ProgressManager.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
// Gives each test its own engine, and te also tells where the data folder is.
class StoredRecordTest : public ::testing::Test {
protected:
    TestEngine te;
};

// The default record as stored, to edit member by member.
OrderedJson DefaultDoc() { return OrderedJson::parse(LevelData::Default().ToJson()); }

// Starts from the complete default document, so a case differs from a good record only in what its
// edit touches. The ordered JSON type keeps the members in their stored order.
std::string Text(const std::function<void(OrderedJson&)>& edit) {
    OrderedJson doc = DefaultDoc();
    edit(doc);
    return doc.dump();
}

// Puts a raw number (one a JSON value cannot hold) in place of the first match.
std::string WithRaw(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced, so a pattern found in every level entry changes slot 0
    // alone.
    auto at = text.find(from);
    // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. The text then comes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A complete level entry with all three members, for cases where nothing in the entry should need
// a default.
OrderedJson Level(bool locked, int score, int stars) {
    return OrderedJson{{"m_IsLocked", locked}, {"m_Score", score}, {"m_StarCount", stars}};
}
}  // namespace

TEST_F(StoredRecordTest, EachStoredEntryStartsFromItsSlotsDefault) {
    using Edit = std::function<void(LevelData&)>;
    struct Case {
        const char* name;
        std::string text;
        Edit expected;         // applied to the default record
        bool backup;           // original text kept under the backup key
        // An error means the whole text was given up and the default record stands: with 1e400 in
        // one level entry, the 50 coins in the same text are lost too. A warning means single
        // values were replaced and the rest was kept. A case expects at most one line in total.
        int errors, warnings;  // log lines while loading
        const char* mentions;  // the one line names what was wrong
    };
    const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // The cases run from harmless gaps to text that cannot be used at all. Among the wrong
    // numbers, 4294967299 is 2^32 + 3: cut down to 32 bits it would pass for a believable 3 stars,
    // so the range has to be checked before narrowing.
    const Case cases[] = {
        {"missing m_IsLocked in slots 0, 1 and 5", Text([](OrderedJson& d) {
             // Each entry is replaced by one without its lock. Slots 0 and 1 must stay open and
             // slot 5 locked, which one common default for all entries could not give. A missing
             // member is no damage, so nothing is logged or backed up.
             for (int i : {0, 1, 5}) d["m_LevelData"][i] = {{"m_Score", 10 + i}, {"m_StarCount", 2}};
         }),
         [](LevelData& d) {
             for (int i : {0, 1, 5}) {
                 d.m_LevelData[i].m_Score = 10 + i;
                 d.m_LevelData[i].m_StarCount = 2;
             }
         },
         false, 0, 0, ""},
        {"partial objects and missing members",
         R"({"m_LevelData":[{"m_StarCount":3},{},{"m_IsLocked":false}],"m_ItemData":[{},{"m_IsLocked":false}],)"
         R"("m_CoinData":{}})",
         [](LevelData& d) {
             // Three level entries and two items are given; the other slots and the character are
             // filled from the defaults without a message.
             d.m_LevelData[0].m_StarCount = 3;
             d.m_LevelData[2].m_IsLocked = false;
             d.m_ItemData[1].m_IsLocked = false;
         },
         false, 0, 0, ""},
        {"the full range of a 32-bit integer", Text([&](OrderedJson& d) {
             d["m_CoinData"]["m_CollectedCoins"] = kMax;
             d["m_LevelData"][4]["m_Score"] = kMin;
         }),
         [&](LevelData& d) {
             d.m_CoinData.m_CollectedCoins = kMax;
             d.m_LevelData[4].m_Score = kMin;
         },
         false, 0, 0, ""},
        {"a number where a boolean is", Text([](OrderedJson& d) {
             // 1 is not taken as true, so the slot keeps its default and stays open. The star
             // count beside it is well typed and is still used.
             d["m_LevelData"][1]["m_IsLocked"] = 1;
             d["m_LevelData"][1]["m_StarCount"] = 2;
         }),
         [](LevelData& d) { d.m_LevelData[1].m_StarCount = 2; }, true, 0, 1, "m_LevelData[1].m_IsLocked"},
        {"mistyped members in items", Text([](OrderedJson& d) {
             // Two of three members are mistyped, and the good one between them is kept. Both
             // problems share one log line, and the name comes first in it or at least must
             // appear.
             d["m_ItemData"][3] = {{"m_ItemName", 5}, {"m_IsLocked", false}, {"m_IsEquiped", "yes"}};
         }),
         [](LevelData& d) { d.m_ItemData[3].m_IsLocked = false; }, true, 0, 1, "m_ItemData[3].m_ItemName"},
        {"4294967299 stars", Text([](OrderedJson& d) { d["m_LevelData"][2]["m_StarCount"] = 4294967299ull; }),
         [](LevelData&) {}, true, 0, 1, "m_LevelData[2].m_StarCount"},
        {"one past the top of the range", Text([&](OrderedJson& d) {
             // Widened before adding, because kMax + 1 in int would overflow.
             d["m_CoinData"]["m_CollectedCoins"] = static_cast<long long>(kMax) + 1;
         }),
         [](LevelData&) {}, true, 0, 1, "m_CoinData.m_CollectedCoins"},
        {"one past the bottom of the range", Text([&](OrderedJson& d) {
             // The same on the lower side: the subtraction is done in long long, and the glasses
             // fall back to -1.
             d["m_CharacterData"]["m_GlassesID"] = static_cast<long long>(kMin) - 1;
         }),
         [](LevelData&) {}, true, 0, 1, "m_CharacterData.m_GlassesID"},
        {"a fraction in the wallet", Text([](OrderedJson& d) { d["m_CoinData"]["m_CollectedCoins"] = -1.5; }),
         [](LevelData&) {}, true, 0, 1, "m_CoinData.m_CollectedCoins"},
        {"true where an integer is", Text([](OrderedJson& d) {
             // true must not be read as 1, which would put on a hat. The glasses id next to it is
             // taken.
             d["m_CharacterData"]["m_HatID"] = true;
             d["m_CharacterData"]["m_GlassesID"] = 4;
         }),
         [](LevelData& d) { d.m_CharacterData.m_GlassesID = 4; }, true, 0, 1, "m_CharacterData.m_HatID"},
        {"null where a value is", Text([](OrderedJson& d) { d["m_LevelData"][0]["m_Score"] = nullptr; }),
         [](LevelData&) {}, true, 0, 1, "m_LevelData[0].m_Score"},
        {"an object where the level array is", Text([](OrderedJson& d) {
             // An object with the key "0" does not count as an array, even though its entry is
             // complete. All level slots go back to their defaults, while the wallet is still
             // read.
             d["m_LevelData"] = OrderedJson{{"0", Level(false, 1, 1)}};
             d["m_CoinData"]["m_CollectedCoins"] = 8;
         }),
         [](LevelData& d) { d.m_CoinData.m_CollectedCoins = 8; }, true, 0, 1, "m_LevelData"},
        {"an array where the character is and a text where the items are", Text([](OrderedJson& d) {
             // Two whole members have the wrong shape, yet only one line is expected.
             d["m_CharacterData"] = OrderedJson::array({3, 4});
             d["m_ItemData"] = "none";
         }),
         [](LevelData&) {}, true, 0, 1, "m_CharacterData"},
        {"an entry that is not an object", Text([](OrderedJson& d) {
             // The bad entry keeps its place: slot 3 takes its default, and the next entry still
             // lands in slot 4 instead of moving up.
             d["m_LevelData"][3] = 5;
             d["m_LevelData"][4] = Level(false, 6, 1);
         }),
         [](LevelData& d) {
             d.m_LevelData[4] = {false, 6, 1};
         },
         true, 0, 1, "m_LevelData[3]"},
        {"20 level entries", Text([](OrderedJson& d) {
             // Slot 11 is the last one kept. The entries 12 to 19 are beyond the record and are
             // dropped, which is why the original text is kept.
             d["m_LevelData"][11] = Level(false, 11, 3);
             for (int i = 12; i < 20; ++i) d["m_LevelData"].push_back(Level(false, i, 3));
         }),
         [](LevelData& d) {
             d.m_LevelData[11] = {false, 11, 3};
         },
         true, 0, 1, "m_LevelData"},
        {"120 items", Text([](OrderedJson& d) {
             // 89 default items plus 31 copies make 120. The surplus is cut off, so the result
             // equals the default record.
             for (int i = 89; i < 120; ++i) d["m_ItemData"].push_back(d["m_ItemData"][0]);
         }),
         [](LevelData&) {}, true, 0, 1, "m_ItemData"},
        {"a member the record does not have", Text([](OrderedJson& d) {
             // The next save would drop a member the record cannot hold, so this counts as a
             // repair and the original is kept.
             d["m_Version"] = 2;
             d["m_CoinData"]["m_CollectedCoins"] = 3;
         }),
         [](LevelData& d) { d.m_CoinData.m_CollectedCoins = 3; }, true, 0, 1, "m_Version"},
        {"1e400 in a level entry",
         WithRaw(Text([](OrderedJson& d) { d["m_CoinData"]["m_CollectedCoins"] = 50; }), "\"m_Score\":0",
                 "\"m_Score\":1e400"),
         [](LevelData&) {}, true, 1, 0, "1e400"},
        {"1e400 in the wallet",
         WithRaw(LevelData::Default().ToJson(), "\"m_CollectedCoins\":0", "\"m_CollectedCoins\":-1e400"),
         [](LevelData&) {}, true, 1, 0, "1e400"},
        {"text that does not parse", R"({"m_LevelData":[{"m_IsLocked":fal)", [](LevelData&) {}, true, 1, 0,
         ""},
        {"not an object", "[1,2]", [](LevelData&) {}, true, 1, 0, ""},
        {"a member nested 100,000 deep",
         WithRaw(LevelData::Default().ToJson(), "\"m_CollectedCoins\":0",
                 "\"m_CollectedCoins\":" + std::string(100000, '[') + std::string(100000, ']')),
         [](LevelData&) {}, true, 0, 1, "m_CollectedCoins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressManager::Unload();
        // Removes the backup of the previous case as well, so the check for a backup key speaks
        // only about this one.
        Settings::DeleteAll();
        Settings::SetString("LevelData", c.text);
        LevelData expected = LevelData::Default();
        c.expected(expected);

        // Starts after the setup, so it counts only what loading writes.
        LogCapture log;
        Log::SetEcho(false);
        ProgressManager::LoadData();
        Log::SetEcho(true);
        EXPECT_EQ(ProgressManager::m_Data->m_LevelData.size(), 12u);
        EXPECT_EQ(ProgressManager::m_Data->m_ItemData.size(), 89u);
        // Comparing the serialized text covers every member at once, including those the case did
        // not mean to change.
        EXPECT_EQ(ProgressManager::m_Data->ToJson(), expected.ToJson());
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        // The two counts above cover errors and warnings; the total shows that no line of another
        // level was written either.
        EXPECT_EQ(log.Entries().size(), static_cast<std::size_t>(c.errors + c.warnings));
        if (!log.Entries().empty()) {
            EXPECT_NE(log.Entries()[0].text.find(c.mentions), std::string::npos) << log.Entries()[0].text;
            // The line must also name the key under which the original text can be found.
            EXPECT_NE(log.Entries()[0].text.find(ProgressManager::kBackupKey), std::string::npos)
                << log.Entries()[0].text;
        }
        EXPECT_EQ(Settings::HasKey(ProgressManager::kBackupKey), c.backup);
        if (c.backup) {
            EXPECT_EQ(Settings::GetString(ProgressManager::kBackupKey), c.text);
        }

        // The next save writes the repaired record; the original stays kept.
        ProgressManager::AddCoins(0);
        EXPECT_EQ(Settings::GetString("LevelData"), expected.ToJson());
        if (c.backup) {
            EXPECT_EQ(Settings::GetString(ProgressManager::kBackupKey), c.text);
        }
        // Without this the record in memory could hide a stored text that still needs repair.
        ProgressManager::Unload();
        LogCapture again;
        ProgressManager::LoadData();
        EXPECT_TRUE(again.Entries().empty()) << "a repaired record reads clean the next time";
    }
}

TEST_F(StoredRecordTest, AStoredRecordRoundTripsByteForByte) {
    LevelData d = LevelData::Default();
    d.m_LevelData[3] = {false, 12, 1};
    // The quotes need escaping and the tick is not ASCII, so both writing and reading of special
    // characters are tested.
    d.m_ItemData[7] = {"Top hat \"big\" ✓", false, true};
    d.m_CharacterData = {7, -1};
    d.m_CoinData.m_CollectedCoins = -10;
    Settings::SetString("LevelData", d.ToJson());
    LogCapture log;
    ProgressManager::LoadData();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(Settings::HasKey(ProgressManager::kBackupKey));
    ProgressManager::SaveData();
    // SaveData wrote this text from the loaded record, so any member lost or changed on the way
    // would show here.
    EXPECT_EQ(Settings::GetString("LevelData"), d.ToJson());
}

TEST_F(StoredRecordTest, ManyProblemsStillGiveOneLine) {
    // Every item entry mistyped: one line, naming the first few.
    std::string text = Text([](OrderedJson& d) {
        for (auto& item : d["m_ItemData"]) item["m_IsLocked"] = "no";
    });
    Settings::SetString("LevelData", text);
    LogCapture log;
    Log::SetEcho(false);
    ProgressManager::LoadData();
    Log::SetEcho(true);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("m_ItemData[0].m_IsLocked"), std::string::npos);
    // One path such as m_ItemData[0].m_IsLocked has 24 characters, so naming all 89 would take
    // over 2,100. The limit holds only if the list is cut short.
    EXPECT_LT(log.Entries()[0].text.size(), 600u) << log.Entries()[0].text;
    EXPECT_EQ(Settings::GetString(ProgressManager::kBackupKey), text);
}

TEST_F(StoredRecordTest, AFailedSaveIsReportedEveryTimeAndRetried) {
    ProgressManager::AddCoins(5);
    const std::string dir = te.dataDir();
    // The data folder becomes a file: nothing can be written there, not even by root.
    fs::remove_all(dir);
    // The temporary stream is closed at the end of this statement, which leaves an ordinary file
    // at the folder's path.
    std::ofstream(dir) << "in the way";
    LogCapture log;
    Log::SetEcho(false);
    for (int i = 0; i < 3; ++i) {
        // Each coin is added in memory even though its save fails, so the wallet goes from 5 to 8
        // over the loop.
        ProgressManager::AddCoins(1);
        EXPECT_EQ(log.Count(LogLevel::Error), i + 1) << "every failed save says so";
    }
    EXPECT_FALSE(ProgressManager::SaveData());
    Log::SetEcho(true);
    EXPECT_EQ(ProgressManager::GetCoinCount(), 8) << "the record in memory is kept";

    fs::remove(dir);
    fs::create_directory(dir);
    // Saving writes the whole record, so one success makes up for all the failed attempts before
    // it.
    EXPECT_TRUE(ProgressManager::SaveData());
    // After the restart the 8 coins can only come from what was stored, not from the old memory.
    te.Restart();
    EXPECT_EQ(ProgressManager::GetCoinCount(), 8);
}
