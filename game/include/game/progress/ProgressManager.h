#pragma once
// The player's lasting progress: levels and stars, bought and worn items,
// the wallet. Loaded on first use, kept in memory, and written back to the
// stored settings under "LevelData" after every change.
#include "engine/core/RunLocal.h"
#include "game/progress/LevelData.h"

class ProgressManager {
public:
    // Kept for the run: a new run (engine) starts unloaded.
    static inline RunLocal<LevelData> m_Data;
    static inline RunLocal<bool> m_IsLoaded{false};
    static constexpr const char* kKey = "LevelData";
    // Where stored text that could not be read as it was is kept, so it is never lost.
    static constexpr const char* kBackupKey = "LevelData.unreadable";

    static void SetLevelScore(int i, int score, int starcount);
    static bool IsLevelLocked(int i);
    static int GetStarCount(int i);
    static bool IsItemLocked(int id);
    static bool IsItemSelected(int id);
    static void UnlockItem(int id);
    static void SelectItem(int id);
    static void UnselectItem(int id);
    static void AddCoins(int value);
    static int GetCoinCount();
    static int GetCharacterItem(StoreCategory cat);
    static void SetCharacterItem(StoreCategory cat, int ID);
    // True only when the record reached the disk.
    static bool SaveData();
    static void LoadData();

    // Forgets the record in memory, as a new run of the game would (tests).
    static void Unload();

private:
    static void EnsureLoaded();
    static LevelDataEntity* LevelSlot(int i);
    static ItemDataEntity* ItemSlot(int id);
};
