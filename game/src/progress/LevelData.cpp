#include "game/progress/LevelData.h"

namespace {
template <class T>
void Read(const Json& obj, const char* key, T& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        // A mistyped member keeps its default rather than losing the record.
    }
}
// Booleans and integers must not cross over: "true" never reads as 1.
void ReadBool(const Json& obj, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_boolean()) out = it->get<bool>();
}
void ReadInt(const Json& obj, const char* key, int& out) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_number_integer()) Read(obj, key, out);
}
// Replaces entries with the stored array's, read entry by entry; a stored
// array shorter than the default keeps the default's remaining entries.
template <class Entry, class ReadEntry>
void ReadEntries(const Json& doc, const char* key, std::vector<Entry>& entries, ReadEntry read) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return;
    std::vector<Entry> stored;
    for (const Json& e : *it) {
        Entry entry;
        if (e.is_object()) read(e, entry);
        stored.push_back(std::move(entry));
    }
    for (std::size_t i = stored.size(); i < entries.size(); ++i) stored.push_back(entries[i]);
    entries = std::move(stored);
}
}  // namespace

LevelData LevelData::Default() {
    LevelData d;
    d.m_LevelData.resize(kLevelSlots);
    d.m_LevelData[0].m_IsLocked = false;
    d.m_LevelData[1].m_IsLocked = false;
    d.m_ItemData.resize(kItemSlots);
    return d;
}

std::string LevelData::ToJson() const {
    OrderedJson root;
    OrderedJson levels = OrderedJson::array();
    for (const auto& l : m_LevelData) {
        OrderedJson e;
        e["m_IsLocked"] = l.m_IsLocked;
        e["m_Score"] = l.m_Score;
        e["m_StarCount"] = l.m_StarCount;
        levels.push_back(std::move(e));
    }
    OrderedJson items = OrderedJson::array();
    for (const auto& i : m_ItemData) {
        OrderedJson e;
        e["m_ItemName"] = i.m_ItemName;
        e["m_IsLocked"] = i.m_IsLocked;
        e["m_IsEquiped"] = i.m_IsEquiped;
        items.push_back(std::move(e));
    }
    root["m_LevelData"] = std::move(levels);
    root["m_ItemData"] = std::move(items);
    root["m_CharacterData"]["m_HatID"] = m_CharacterData.m_HatID;
    root["m_CharacterData"]["m_GlassesID"] = m_CharacterData.m_GlassesID;
    root["m_CoinData"]["m_CollectedCoins"] = m_CoinData.m_CollectedCoins;
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool LevelData::FromJson(const std::string& text, LevelData& out, std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = "the record is not a JSON object";
        return false;
    }
    LevelData d = Default();
    ReadEntries(doc, "m_LevelData", d.m_LevelData, [](const Json& e, LevelDataEntity& l) {
        ReadBool(e, "m_IsLocked", l.m_IsLocked);
        ReadInt(e, "m_Score", l.m_Score);
        ReadInt(e, "m_StarCount", l.m_StarCount);
    });
    ReadEntries(doc, "m_ItemData", d.m_ItemData, [](const Json& e, ItemDataEntity& item) {
        if (auto n = e.find("m_ItemName"); n != e.end() && n->is_string()) item.m_ItemName = *n;
        ReadBool(e, "m_IsLocked", item.m_IsLocked);
        ReadBool(e, "m_IsEquiped", item.m_IsEquiped);
    });
    if (auto it = doc.find("m_CharacterData"); it != doc.end() && it->is_object()) {
        ReadInt(*it, "m_HatID", d.m_CharacterData.m_HatID);
        ReadInt(*it, "m_GlassesID", d.m_CharacterData.m_GlassesID);
    }
    if (auto it = doc.find("m_CoinData"); it != doc.end() && it->is_object())
        ReadInt(*it, "m_CollectedCoins", d.m_CoinData.m_CollectedCoins);
    out = std::move(d);
    return true;
}
