#pragma once
// The saved progress record. Plain data; its stored JSON keeps the member
// order below (one line, no whitespace), which saved games rely on.
#include <string>
#include <vector>

#include "engine/core/Json.h"

enum class StoreCategory : int { Hat = 0, Glasses = 1 };

struct LevelDataEntity {
    bool m_IsLocked = true;
    int m_Score = 0;
    int m_StarCount = 0;
};

struct ItemDataEntity {
    std::string m_ItemName;
    bool m_IsLocked = true;
    bool m_IsEquiped = false;
};

struct CharacterData {
    int m_HatID = -1;
    int m_GlassesID = -1;
};

struct CoinData {
    int m_CollectedCoins = 0;
};

struct LevelData {
    static constexpr int kLevelSlots = 12;
    static constexpr int kItemSlots = 89;

    std::vector<LevelDataEntity> m_LevelData;
    std::vector<ItemDataEntity> m_ItemData;
    CharacterData m_CharacterData;
    CoinData m_CoinData;

    // First-run record: 12 level slots with 0 and 1 open, 89 locked items.
    static LevelData Default();
    std::string ToJson() const;
    // Reads a stored record into the default one, member by member and slot
    // by slot: what is missing keeps its slot's default, and so does what is
    // mistyped (a boolean must be a boolean, an integer a whole number within
    // 32 bits), which is named in repairs, as are unknown members and entries
    // beyond the 12 level and 89 item slots (left out). False (error set, out
    // untouched) when the text is not a JSON object or does not parse.
    static bool FromJson(const std::string& text, LevelData& out, std::string& error,
                         std::vector<std::string>* repairs = nullptr);
};
