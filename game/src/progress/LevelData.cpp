/*
 * Converts the progress record to JSON text and back, and reads with tolerance. FromJson starts
 * from Default() and lets RecordReader overwrite whatever is present and well typed, while a
 * shared list of problems collects what was turned down. Only text that does not parse, or whose
 * root is not an object, is refused outright. ToJson writes the same member names that FromJson
 * looks up, so a new member has to be added to both and to the matching list of known names.
 */
#include "game/progress/LevelData.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

namespace {
// Takes what is present and correctly typed into a record that starts as the
// default; everything else keeps the default and is named in problems.
struct RecordReader {
    // A reference to the caller's list, which has to outlive the reader.
    std::vector<std::string>& problems;

    // The shared path for a single value. The type is tested before get, because get throws on a
    // wrong type such as a text and would quietly cut 2.7 down to 2 for an int. The path serves
    // only the message, for example "m_LevelData[3]." followed by "m_Score".
    template <class T>
    void Member(const Json& obj, const std::string& path, const char* key, T& out, bool (*ok)(const Json&),
                const char* want) {
        auto it = obj.find(key);
        if (it == obj.end()) return;  // missing: the slot's default stays
        if (ok(*it))
            out = it->get<T>();
        else
            problems.push_back(path + key + " = " + DescribeJson(*it) + " is not " + want);
    }
    void Bool(const Json& obj, const std::string& path, const char* key, bool& out) {
        Member(
            obj, path, key, out, [](const Json& v) { return v.is_boolean(); }, "a boolean");
    }
    void Int(const Json& obj, const std::string& path, const char* key, int& out) {
        Member(obj, path, key, out, IsInt32, "a 32-bit integer");
    }
    void Text(const Json& obj, const std::string& path, const char* key, std::string& out) {
        Member(
            obj, path, key, out, [](const Json& v) { return v.is_string(); }, "a text");
    }
    // Members the record does not have would be lost at the next save.
    void Unknown(const Json& obj, const std::string& path, std::initializer_list<const char*> known) {
        for (const auto& item : obj.items())
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; }))
                problems.push_back("unknown member " + path + item.key());
    }
    // The object under key, or null when it is missing or not an object.
    const Json* Object(const Json& doc, const char* key) {
        auto it = doc.find(key);
        // A missing object is no problem: the caller gets null, skips the block and the defaults
        // stay.
        if (it == doc.end()) return nullptr;
        if (it->is_object()) return &*it;
        problems.push_back(std::string(key) + " = " + DescribeJson(*it) + " is not an object");
        return nullptr;
    }
    // Reads a stored array into the default entries slot by slot: an entry
    // starts from its slot's default, a short array keeps the remaining
    // defaults, and entries beyond the slots are left out.
    template <class Entry, class ReadEntry>
    void Entries(const Json& doc, const char* key, std::vector<Entry>& entries,
                 std::initializer_list<const char*> known, ReadEntry read) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (!it->is_array()) {
            problems.push_back(std::string(key) + " = " + DescribeJson(*it) + " is not an array");
            return;
        }
        // With 3 slots and 5 stored entries, entries 0 to 2 are read and the last two are lost, so
        // this counts as a problem. An array shorter than the slots is accepted without a word.
        if (it->size() > entries.size())
            problems.push_back(std::string(key) + " has " + std::to_string(it->size()) +
                               " entries; only the first " + std::to_string(entries.size()) + " are kept");
        for (std::size_t i = 0; i < entries.size() && i < it->size(); ++i) {
            const Json& e = (*it)[i];
            std::string path = std::string(key) + "[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                // A bad entry costs only its own slot, which keeps its default; the entries after
                // it are still read.
                problems.push_back(path + " = " + DescribeJson(e) + " is not an object");
                continue;
            }
            read(e, path + ".", entries[i]);
            Unknown(e, path + ".", known);
        }
    }
};
}  // namespace

// The record of a new player, with the first two levels open. Writing to slots 0 and 1 needs
// kLevelSlots to be at least 2. The sizes set here also bound FromJson, since Entries never reads
// more entries than there are slots.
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
    // Made an array from the start, so that a record without entries is written as [] and not as
    // null, which Entries would report as not an array.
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
    // Written on one line. Bytes that are not valid UTF-8, which an item name may contain, become
    // the replacement character; the library's strict default would throw here and the save would
    // be lost.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Returns false only when nothing can be used, and then sets error and leaves out and repairs as
// they were. On true, repairs receives the list of everything that was turned down; it is empty
// when no stored value was refused or left out.
bool LevelData::FromJson(const std::string& text, LevelData& out, std::string& error,
                         std::vector<std::string>* repairs) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number too large for a double (1e400) fails as out_of_range.
        error = e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = "the record is not a JSON object";
        return false;
    }
    std::vector<std::string> problems;
    RecordReader r{problems};
    // All reading goes into this local record, so the caller's own is not touched while the
    // outcome is still open.
    LevelData d = Default();
    r.Entries(doc, "m_LevelData", d.m_LevelData, {"m_IsLocked", "m_Score", "m_StarCount"},
              [&](const Json& e, const std::string& path, LevelDataEntity& l) {
                  r.Bool(e, path, "m_IsLocked", l.m_IsLocked);
                  r.Int(e, path, "m_Score", l.m_Score);
                  r.Int(e, path, "m_StarCount", l.m_StarCount);
              });
    r.Entries(doc, "m_ItemData", d.m_ItemData, {"m_ItemName", "m_IsLocked", "m_IsEquiped"},
              [&](const Json& e, const std::string& path, ItemDataEntity& item) {
                  r.Text(e, path, "m_ItemName", item.m_ItemName);
                  r.Bool(e, path, "m_IsLocked", item.m_IsLocked);
                  r.Bool(e, path, "m_IsEquiped", item.m_IsEquiped);
              });
    if (const Json* c = r.Object(doc, "m_CharacterData")) {
        r.Int(*c, "m_CharacterData.", "m_HatID", d.m_CharacterData.m_HatID);
        r.Int(*c, "m_CharacterData.", "m_GlassesID", d.m_CharacterData.m_GlassesID);
        r.Unknown(*c, "m_CharacterData.", {"m_HatID", "m_GlassesID"});
    }
    if (const Json* c = r.Object(doc, "m_CoinData")) {
        r.Int(*c, "m_CoinData.", "m_CollectedCoins", d.m_CoinData.m_CollectedCoins);
        r.Unknown(*c, "m_CoinData.", {"m_CollectedCoins"});
    }
    // These are the root names ToJson writes. One added there but not here would be reported as a
    // problem on every load.
    r.Unknown(doc, "", {"m_LevelData", "m_ItemData", "m_CharacterData", "m_CoinData"});
    // The caller's record is replaced in one go, after the last check has run.
    out = std::move(d);
    if (repairs) *repairs = std::move(problems);
    return true;
}
