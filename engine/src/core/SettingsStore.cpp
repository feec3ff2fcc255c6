/*
 * Keeps integer and text settings in one map in memory and mirrors them to settings.json in the
 * opened folder. Open fills the map through ReadFile; the setters and deletes change the map and
 * then call Save, which rewrites the whole file from Serialise. A file that could not be read in
 * full is renamed by MoveAside before a new one is written, and if the rename fails, m_KeepOffDisk
 * makes Save try it again first. Open must run before the setters, as Close leaves the file path
 * empty.
 */
#include "engine/core/SettingsStore.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;

void SettingsStore::Open(const std::string& dir) {
    Close();
    m_Dir = dir;
    m_File = dir + "/settings.json";
    m_Open = true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Error("Could not create the data folder " + dir + ": " + ec.message());
    if (!fs::exists(m_File, ec)) return;  // first run
    auto text = ReadTextFile(m_File);
    std::vector<std::string> dropped;
    std::string problem = text ? ReadFile(*text, dropped) : "it cannot be opened";
    std::string aside;
    if (!problem.empty()) {
        // Keep the unreadable file for whoever wants to recover it; never overwrite it.
        m_Values.clear();
        if (MoveAside(problem, aside))
            Log::Error("The settings file " + m_File + " could not be read (" + problem +
                       "); it was kept as " + aside + " and the game starts with empty settings");
        else
            Log::Error("The settings file " + m_File + " could not be read (" + problem +
                       ") nor moved aside (" + aside +
                       "); the game starts with empty settings and leaves the file as it is");
        return;
    }
    // From here on the file was a JSON object, and m_Values holds the entries that could be used.
    if (dropped.empty()) return;
    // What was read is written back at once; the original goes aside first,
    // so the dropped values are never lost.
    problem = FirstProblems(dropped);
    if (!MoveAside(problem, aside)) {
        Log::Error("The settings file " + m_File + " has values that could not be read (" + problem +
                   ") and could not be moved aside (" + aside +
                   "); the other values are kept in memory and the file is left as it is");
        return;
    }
    Log::Warning("The settings file " + m_File + " has values that could not be read (" + problem +
                 "); they were dropped, the other values kept, and the original file was kept as " + aside);
    // The old file has just been renamed, so this creates a new one with only the kept values.
    Save();
}

// Returns an empty string when the text is a JSON object, otherwise the reason it cannot be used.
// One bad entry costs only itself: {"int": {"a": 1, "b": "x"}} stores a and adds b to dropped.
std::string SettingsStore::ReadFile(const std::string& text, std::vector<std::string>& dropped) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // Numbers too large for a double fail here too, as out_of_range.
        return e.what();
    }
    if (!doc.is_object()) return "not a JSON object";
    // The file keeps integers and texts apart, so a text "1" never reads as 1.
    for (auto& [name, section] : doc.items()) {
        const bool ints = name == "int";
        if (!ints && name != "string") {
            dropped.push_back("unknown member \"" + name + "\"");
            continue;
        }
        if (!section.is_object()) {
            dropped.push_back("\"" + name + "\" is not an object");
            continue;
        }
        for (auto& [key, value] : section.items()) {
            if (ints ? !IsInt32(value) : !value.is_string()) {
                dropped.push_back(name + " \"" + key + "\" = " + DescribeJson(value) +
                                  (ints ? " is not a 32-bit integer" : " is not a text"));
                continue;
            }
            // Keys within one object are unique, so an entry already here came from the other
            // section; the assignment below replaces it.
            if (m_Values.count(key))
                dropped.push_back("\"" + key +
                                  "\" is stored both as an integer and as a text; the text is kept");
            if (ints)
                m_Values[key] = value.get<int>();
            else
                m_Values[key] = value.get<std::string>();
        }
    }
    return {};
}

// Tries the plain time stamp first, then adds a counter: with stamp 1000 the names end in -1000,
// -1000-1, -1000-2. An exists call that fails returns false, which also ends the search.
std::string SettingsStore::FreeAsideName() const {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string aside = m_File + ".unreadable-" + std::to_string(stamp);
    // A second bad file within the same second must not replace the first one kept.
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = m_File + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    return aside;
}

// On success result is the new file name; on failure it is the system's error text, which the
// callers print as the reason.
bool SettingsStore::MoveAside(const std::string& problem, std::string& result) {
    result = FreeAsideName();
    std::error_code ec;
    fs::rename(m_File, result, ec);
    // Both fields are set on either outcome, so a later move that works lifts the block on
    // writing.
    m_KeepOffDisk = static_cast<bool>(ec);
    m_Problem = ec ? problem : std::string();
    if (ec) result = ec.message();
    return !ec;
}

void SettingsStore::Close() {
    m_Dir.clear();
    m_File.clear();
    m_Values.clear();
    m_Open = false;
    m_KeepOffDisk = false;
    m_Problem.clear();
}

bool SettingsStore::HasKey(const std::string& key) const { return m_Values.count(key) > 0; }

// A key that holds a text gives the default, just like a missing key; nothing is converted.
int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = m_Values.find(key);
    if (it == m_Values.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
    return std::get<std::string>(it->second);
}

// Replaces the old value whatever its type, so a key holds either an integer or a text. False
// means the write failed; the new value stays in memory even then.
bool SettingsStore::SetInt(const std::string& key, int value) {
    m_Values[key] = value;
    return Save();
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
    m_Values[key] = value;
    return Save();
}

// A key that is not there counts as deleted, and the disk is not touched.
bool SettingsStore::DeleteKey(const std::string& key) { return m_Values.erase(key) ? Save() : true; }

bool SettingsStore::DeleteAll() {
    m_Values.clear();
    return Save();
}

std::string SettingsStore::Serialise() const {
    // Created as objects because a default JSON value is null: an empty section must come out as
    // {}, or ReadFile would report it as dropped on the next start.
    OrderedJson ints = OrderedJson::object(), texts = OrderedJson::object();
    for (auto& [k, v] : m_Values) {
        if (std::holds_alternative<int>(v))
            ints[k] = std::get<int>(v);
        else
            texts[k] = std::get<std::string>(v);
    }
    OrderedJson doc;
    doc["int"] = ints;
    doc["string"] = texts;
    // The replace handler writes a substitute character for invalid UTF-8, where the default one
    // would throw in the middle of a save.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool SettingsStore::Save() {
    if (m_KeepOffDisk) {
        // The file that could not be read is never overwritten: move it aside
        // first, and write only once that worked.
        std::string problem = m_Problem, result;
        // MoveAside clears m_Problem when it succeeds, so the warning below uses the copy.
        if (!MoveAside(problem, result)) {
            Log::Error("The settings were not written: " + m_File + " could not be read (" + problem +
                       ") and still cannot be moved aside (" + result + "); they stay in memory");
            return false;
        }
        Log::Warning("The settings file " + m_File + " that could not be read (" + problem +
                     ") is now kept as " + result);
    }
    return WriteFileAtomic(m_File, Serialise());
}
