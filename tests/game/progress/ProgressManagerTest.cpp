/*
 * Checks the player's saved progress through ProgressManager's static calls: level slots, store
 * items, worn items and the wallet. The record is loaded on first use, changed in memory and
 * written as JSON text under the "LevelData" key of Settings, so the tests look at both the calls'
 * answers and the stored text. Unload, LoadData or a restart of the test engine make the manager
 * read that text again. Text that cannot be read must survive under a backup key, and finishing a
 * level must also report the open slots to analytics.
 */
#include "game/progress/ProgressManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/services/AnalyticsManager.h"
#include "support/TestEngine.h"

namespace {
// GoogleTest builds a new fixture for each test, so each one starts with its own engine.
class ProgressTest : public ::testing::Test {
protected:
    TestEngine te;
};

// Written out by hand instead of calling the record's own serializer, so that a change in member
// order, slot counts or defaults shows up as a difference. There are 12 level slots, of which 0
// and 1 are open, and 89 locked items.
std::string DefaultText() {
    std::string s = "{\"m_LevelData\":[";
    for (int i = 0; i < 12; ++i) {
        if (i) s += ",";
        s += std::string("{\"m_IsLocked\":") + (i < 2 ? "false" : "true") + ",\"m_Score\":0,\"m_StarCount\":0}";
    }
    s += "],\"m_ItemData\":[";
    for (int i = 0; i < 89; ++i) {
        if (i) s += ",";
        s += "{\"m_ItemName\":\"\",\"m_IsLocked\":true,\"m_IsEquiped\":false}";
    }
    s += "],\"m_CharacterData\":{\"m_HatID\":-1,\"m_GlassesID\":-1},\"m_CoinData\":{\"m_CollectedCoins\":0}}";
    return s;
}

std::vector<Json> AnalyticsLines() {
    // Joined before the file is opened, so that the lines are read after the SDK has finished its
    // work.
    AnalyticsSdk::Instance().Join();
    std::vector<Json> out;
    std::ifstream in(Settings::DataDir() + "/analytics.jsonl");
    // One JSON document per line. If the file does not exist the loop does not run and the result
    // is empty.
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}
}  // namespace

TEST_F(ProgressTest, FirstRunRecordIsNotStoredUntilAChange) {
    EXPECT_FALSE(ProgressManager::IsLevelLocked(1));
    EXPECT_TRUE(ProgressManager::IsLevelLocked(2));
    EXPECT_EQ(ProgressManager::GetCoinCount(), 0);
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), -1);
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Glasses), -1);
    EXPECT_FALSE(ProgressManager::IsItemSelected(0));
    // The questions above were answered from a default record in memory; merely reading must not
    // write it.
    EXPECT_FALSE(Settings::HasKey("LevelData"));
    ProgressManager::SaveData();
    // Byte for byte, member order included.
    EXPECT_EQ(Settings::GetString("LevelData"), DefaultText());
}

TEST_F(ProgressTest, ScoresOverwriteAndOpenTheNextSlotOnly) {
    ProgressManager::SetLevelScore(3, 20, 3);
    // The worse result replaces the better one: 20 points and 3 stars become 12 points and 1 star.
    // The slot opened by the first call stays open.
    ProgressManager::SetLevelScore(3, 12, 1);
    EXPECT_EQ(ProgressManager::GetStarCount(3), 1);
    EXPECT_EQ(ProgressManager::m_Data->m_LevelData[3].m_Score, 12);
    EXPECT_FALSE(ProgressManager::IsLevelLocked(4));

    LevelData before = ProgressManager::m_Data;
    // 10 is the highest index that is accepted, because the slot it opens, 11, is the last of the
    // 12.
    ProgressManager::SetLevelScore(10, 5, 2);
    EXPECT_FALSE(ProgressManager::IsLevelLocked(11));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ProgressManager::IsLevelLocked(i), before.m_LevelData[i].m_IsLocked) << i;
}

TEST_F(ProgressTest, IndicesOutsideTheSlotsChangeNothing) {
    ProgressManager::SaveData();
    std::string stored = Settings::GetString("LevelData");
    // Slot 11 exists but has no slot after it to open, and it is refused like the indices that are
    // really out of range.
    for (int i : {-1, 11, 12, 1000}) ProgressManager::SetLevelScore(i, 9, 3);
    for (int id : {-1, 89, 500}) {
        ProgressManager::UnlockItem(id);
        ProgressManager::SelectItem(id);
        ProgressManager::UnselectItem(id);
        // An item that does not exist reads as locked and not selected, so callers get an answer
        // instead of a read past the end.
        EXPECT_TRUE(ProgressManager::IsItemLocked(id));
        EXPECT_FALSE(ProgressManager::IsItemSelected(id));
    }
    EXPECT_TRUE(ProgressManager::IsLevelLocked(-3));
    EXPECT_EQ(ProgressManager::GetStarCount(99), 0);
    EXPECT_EQ(Settings::GetString("LevelData"), stored);
}

TEST_F(ProgressTest, WalletAndWornItems) {
    ProgressManager::AddCoins(30);
    ProgressManager::AddCoins(-40);
    // The wallet may go below zero: 30 - 40 is kept as -10 and not raised to 0.
    EXPECT_EQ(ProgressManager::GetCoinCount(), -10);

    ProgressManager::UnlockItem(5);
    ProgressManager::SelectItem(5);
    // Wearing an item is stored apart from its selected flag: the flag sits in the item's entry,
    // the id in the character's data. Neither call sets the other.
    ProgressManager::SetCharacterItem(StoreCategory::Hat, 5);
    ProgressManager::SetCharacterItem(StoreCategory::Glasses, 40);
    EXPECT_FALSE(ProgressManager::IsItemLocked(5));
    EXPECT_TRUE(ProgressManager::IsItemSelected(5));
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), 5);

    // An unknown category reads -1 and still rewrites the (unchanged) record.
    auto other = static_cast<StoreCategory>(7);
    EXPECT_EQ(ProgressManager::GetCharacterItem(other), -1);
    // With the key gone, its return after the next call proves that a save took place.
    Settings::DeleteKey("LevelData");
    ProgressManager::SetCharacterItem(other, 3);
    ASSERT_TRUE(Settings::HasKey("LevelData"));
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), 5);
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Glasses), 40);

    // A new run reads back what was stored.
    te.Restart();
    EXPECT_EQ(ProgressManager::GetCoinCount(), -10);
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Glasses), 40);
    EXPECT_TRUE(ProgressManager::IsItemSelected(5));
}

TEST_F(ProgressTest, PartialStoredTextKeepsWhatParses) {
    // Slot 0 is complete, slot 1 has only its lock, and slot 2 has a text where a number belongs.
    // The item and character members are missing altogether, and "extra" is unknown.
    Settings::SetString("LevelData",
                        R"({"m_LevelData":[{"m_IsLocked":false,"m_Score":7,"m_StarCount":2},{"m_IsLocked":false},)"
                        R"({"m_IsLocked":false,"m_StarCount":"three"}],"m_CoinData":{"m_CollectedCoins":55},"extra":1})");
    EXPECT_EQ(ProgressManager::GetStarCount(0), 2);
    EXPECT_FALSE(ProgressManager::IsLevelLocked(2));
    EXPECT_EQ(ProgressManager::GetStarCount(2), 0);  // mistyped member: default
    EXPECT_TRUE(ProgressManager::IsLevelLocked(3));  // padded
    EXPECT_EQ(ProgressManager::m_Data->m_LevelData.size(), 12u);
    EXPECT_EQ(ProgressManager::m_Data->m_ItemData.size(), 89u);
    EXPECT_EQ(ProgressManager::GetCoinCount(), 55);
    EXPECT_EQ(ProgressManager::GetCharacterItem(StoreCategory::Hat), -1);
}

TEST_F(ProgressTest, UnreadableStoredTextIsKeptAsideNotLost) {
    // The first text breaks off in the middle of a word; the second is valid JSON but an array
    // where an object is needed.
    for (std::string torn : {std::string(R"({"m_LevelData":[{"m_IsLocked":fal)"), std::string("[1,2]")}) {
        // Drops the record in memory, so that the next question has to load the text stored below.
        ProgressManager::Unload();
        Settings::DeleteKey(ProgressManager::kBackupKey);
        Settings::SetString("LevelData", torn);
        LogCapture log;
        Log::SetEcho(false);
        // This question triggers the load. Level 1 is open because the default record takes the
        // place of the unreadable one.
        EXPECT_FALSE(ProgressManager::IsLevelLocked(1));
        Log::SetEcho(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(Settings::GetString(ProgressManager::kBackupKey), torn);
        // The broken text stays in place until the next change replaces it.
        EXPECT_EQ(Settings::GetString("LevelData"), torn);
        // Any change saves, so this overwrites the broken text; from here on the backup is the
        // only copy.
        ProgressManager::AddCoins(1);
        EXPECT_EQ(Settings::GetString(ProgressManager::kBackupKey), torn);
    }
}

TEST_F(ProgressTest, ASecondUnreadableRecordDoesNotReplaceTheFirstKept) {
    Log::SetEcho(false);
    const std::string first = "{\"m_LevelData\":", second = "not json";
    Settings::SetString("LevelData", first);
    // LoadData reads the stored text even when a record is already in memory, so each call here
    // meets the text just stored.
    ProgressManager::LoadData();
    Settings::SetString("LevelData", second);
    ProgressManager::LoadData();
    Settings::SetString("LevelData", second);  // the same text again takes no new key
    ProgressManager::LoadData();
    Log::SetEcho(true);
    EXPECT_EQ(Settings::GetString(ProgressManager::kBackupKey), first);
    // The second distinct text gets a numbered key of its own, starting at 2.
    EXPECT_EQ(Settings::GetString(std::string(ProgressManager::kBackupKey) + "-2"), second);
    EXPECT_FALSE(Settings::HasKey(std::string(ProgressManager::kBackupKey) + "-3"));
}

TEST_F(ProgressTest, FinishingALevelReportsEveryOpenSlotInOrder) {
    te->RegisterScene("A", Json::parse(R"({"objects":[{"name":"Analytics","components":[{"type":"AnalyticsManager"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("A"));
    ProgressManager::SetLevelScore(1, 3, 1);
    ProgressManager::SetLevelScore(2, 4, 2);
    std::vector<std::string> values;
    // The file may hold other events too; only the reported level values are kept, in the order
    // they were written.
    for (const Json& j : AnalyticsLines())
        if (j["type"] == "user_property" && j["key"] == "MaxLevelReached") values.push_back(j["value"]);
    // Finishing level 1 opens slot 2 and reports slots 0 to 2; finishing level 2 opens slot 3 and
    // reports 0 to 3, which makes seven values.
    EXPECT_EQ(values, (std::vector<std::string>{"Level0", "Level1", "Level2", "Level0", "Level1", "Level2", "Level3"}));
}

TEST_F(ProgressTest, WalletClampsAtTheEndsOfItsRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        int start, add, expected;
    } cases[] = {{kMax - 5, 10, kMax}, {kMin + 5, -10, kMin}, {kMax, kMin, -1}, {30, -40, -10}};
    for (const Case& c : cases) {
        ProgressManager::GetCoinCount();  // loads the record
        // Set directly, since the test needs a wallet near the ends of the range without going
        // through AddCoins.
        ProgressManager::m_Data->m_CoinData.m_CollectedCoins = c.start;
        ProgressManager::AddCoins(c.add);
        EXPECT_EQ(ProgressManager::GetCoinCount(), c.expected) << c.start << " + " << c.add;
    }
}
