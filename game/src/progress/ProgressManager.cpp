/*
 * Keeps the player's progress in memory and stores the whole record as one JSON text in the
 * settings. The record is loaded on first use: the getters and setters call EnsureLoaded before
 * they touch m_Data, and the setters end with SaveData, so a change is written at once. A stored
 * text that cannot be read in full is copied to a backup key before a later save can replace it.
 */
#include "game/progress/ProgressManager.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/services/AnalyticsManager.h"

void ProgressManager::EnsureLoaded() {
    if (!m_IsLoaded) LoadData();
}

void ProgressManager::LoadData() {
    // Set before the read, so a text that cannot be read is handled once and not again at each
    // access. Each path below leaves a usable record in m_Data.
    m_IsLoaded = true;
    if (!Settings::HasKey(kKey)) {
        // First run: not stored until the next change saves it.
        m_Data = LevelData::Default();
        return;
    }
    std::string text = Settings::GetString(kKey);
    std::string error;
    std::vector<std::string> repairs;
    const bool readable = LevelData::FromJson(text, m_Data, error, &repairs);
    if (readable && repairs.empty()) return;
    // The next save replaces the stored text, so anything not read as it was
    // stored is kept first. An earlier, different text keeps its key: take the
    // next free one.
    std::string key = kBackupKey;
    // If the backup key holds another text, the name with "-2" is tried, then "-3" and so on. A
    // key that already holds this same text ends the search too, so loading the same damaged text
    // twice leaves one copy.
    for (int n = 2; Settings::HasKey(key) && Settings::GetString(key) != text; ++n)
        key = std::string(kBackupKey) + "-" + std::to_string(n);
    Settings::SetString(key, text);
    if (!readable) {
        Log::Error(std::string("The saved progress could not be read (") + error + "); it was kept under \"" +
                   key + "\" and the game starts from a new record");
        // A failed FromJson does not write to m_Data, so the new record has to be put there here.
        m_Data = LevelData::Default();
        return;
    }
    Log::Warning("The saved progress was read with repairs (" + FirstProblems(repairs) +
                 "); those parts keep their defaults, and the stored text was kept under \"" + key + "\"");
}

// Loads first, so that a save on a fresh manager writes back the stored progress and not an empty
// record. The setters in this class do not look at the result.
bool ProgressManager::SaveData() {
    EnsureLoaded();
    return Settings::SetString(kKey, m_Data->ToJson());
}

// Drops the record without saving it; the next access reads the settings again.
void ProgressManager::Unload() {
    m_IsLoaded = false;
    m_Data = LevelData{};
}

// Does not load by itself, so callers run EnsureLoaded first. The pointer leads into the record's
// vector and is good only until LoadData or Unload replaces the record.
LevelDataEntity* ProgressManager::LevelSlot(int i) {
    if (i < 0 || i >= static_cast<int>(m_Data->m_LevelData.size())) return nullptr;
    return &m_Data->m_LevelData[static_cast<std::size_t>(i)];
}

ItemDataEntity* ProgressManager::ItemSlot(int id) {
    if (id < 0 || id >= static_cast<int>(m_Data->m_ItemData.size())) return nullptr;
    return &m_Data->m_ItemData[static_cast<std::size_t>(id)];
}

void ProgressManager::SetLevelScore(int i, int score, int starcount) {
    EnsureLoaded();
    LevelDataEntity* slot = LevelSlot(i);
    LevelDataEntity* next = LevelSlot(i + 1);
    // Both slots are checked before anything is written, so a refused call changes nothing and
    // saves nothing.
    if (!slot || !next) {
        Log::Warning("SetLevelScore for level " + std::to_string(i) + " is outside the level slots");
        return;
    }
    slot->m_Score = score;
    slot->m_StarCount = starcount;
    next->m_IsLocked = false;
    if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) {
        // Runs upwards through the open levels, so the last value sent is the highest one. With
        // levels 0 to 2 open it sends Level0, Level1 and then Level2; the level unlocked just
        // above is included.
        for (std::size_t j = 0; j < m_Data->m_LevelData.size(); ++j)
            if (!m_Data->m_LevelData[j].m_IsLocked)
                analytics->SetUserProperty("MaxLevelReached", "Level" + std::to_string(j));
    }
    SaveData();
}

// An index outside the slots reads as locked. The other getters are as careful: no stars, item
// locked, item not selected.
bool ProgressManager::IsLevelLocked(int i) {
    EnsureLoaded();
    const LevelDataEntity* slot = LevelSlot(i);
    return slot ? slot->m_IsLocked : true;
}

int ProgressManager::GetStarCount(int i) {
    EnsureLoaded();
    const LevelDataEntity* slot = LevelSlot(i);
    return slot ? slot->m_StarCount : 0;
}

bool ProgressManager::IsItemLocked(int id) {
    EnsureLoaded();
    const ItemDataEntity* slot = ItemSlot(id);
    return slot ? slot->m_IsLocked : true;
}

bool ProgressManager::IsItemSelected(int id) {
    EnsureLoaded();
    const ItemDataEntity* slot = ItemSlot(id);
    return slot ? slot->m_IsEquiped : false;
}

void ProgressManager::UnlockItem(int id) {
    EnsureLoaded();
    if (ItemDataEntity* slot = ItemSlot(id)) {
        slot->m_IsLocked = false;
        SaveData();
    }
}

// Marks this item only; the flags of the other items stay, so a caller that wants a single choice
// has to unselect the old one. An id outside the slots is ignored and nothing is saved.
void ProgressManager::SelectItem(int id) {
    EnsureLoaded();
    if (ItemDataEntity* slot = ItemSlot(id)) {
        slot->m_IsEquiped = true;
        SaveData();
    }
}

void ProgressManager::UnselectItem(int id) {
    EnsureLoaded();
    if (ItemDataEntity* slot = ItemSlot(id)) {
        slot->m_IsEquiped = false;
        SaveData();
    }
}

void ProgressManager::AddCoins(int value) {
    EnsureLoaded();
    // A 32-bit wallet clamps at its ends instead of overflowing into nonsense.
    long long sum = static_cast<long long>(m_Data->m_CoinData.m_CollectedCoins) + value;
    // For example 2147483640 plus 100 is 2147483740 in 64 bits and is stored as 2147483647. A
    // negative value takes coins away, and the balance is not stopped at zero here.
    m_Data->m_CoinData.m_CollectedCoins = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    SaveData();
}

int ProgressManager::GetCoinCount() {
    EnsureLoaded();
    return m_Data->m_CoinData.m_CollectedCoins;
}

int ProgressManager::GetCharacterItem(StoreCategory cat) {
    EnsureLoaded();
    switch (cat) {
        case StoreCategory::Hat:
            return m_Data->m_CharacterData.m_HatID;
        case StoreCategory::Glasses:
            return m_Data->m_CharacterData.m_GlassesID;
    }
    // Reached only by a value that is neither of the two categories.
    return -1;
}

void ProgressManager::SetCharacterItem(StoreCategory cat, int ID) {
    EnsureLoaded();
    switch (cat) {
        case StoreCategory::Hat:
            m_Data->m_CharacterData.m_HatID = ID;
            break;
        case StoreCategory::Glasses:
            m_Data->m_CharacterData.m_GlassesID = ID;
            break;
    }
    SaveData();
}
