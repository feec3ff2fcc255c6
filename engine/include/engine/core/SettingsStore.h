#pragma once
// The stored settings of one data folder: integers and texts by key, kept in
// settings.json. The running Engine owns one; game code reaches it through
// the static Settings calls.
//
// The file is read value by value: a value of the wrong type (a fraction, a
// boolean, a number outside 32 bits where an integer is, a non-text where a
// text is) is dropped with one log line and the original file is kept aside,
// while the rest is kept. Only a file that does not parse at all is set aside
// whole. Every write reaches the disk atomically through its own temporary
// file; a write that fails says so and the next one tries again.
#include <map>
#include <string>
#include <variant>
#include <vector>

class SettingsStore {
public:
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or re-opens) the store in dir; creates the folder when missing.
    void Open(const std::string& dir);
    void Close();
    bool IsOpen() const { return m_Open; }
    const std::string& Dir() const { return m_Dir; }

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    // Each change is written at once; false when it did not reach the disk
    // (the value is kept in memory and the next write tries again).
    bool SetInt(const std::string& key, int value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();
    bool Save();

private:
    // Why the file could not be taken in, or empty when it was.
    std::string ReadFile(const std::string& text, std::vector<std::string>& dropped);
    std::string FreeAsideName() const;
    // Moves the file aside; result is the name it was kept as, or why it
    // could not be moved (the store then stays off the disk).
    bool MoveAside(const std::string& problem, std::string& result);
    std::string Serialise() const;

    std::string m_Dir;
    std::string m_File;
    std::map<std::string, std::variant<int, std::string>> m_Values;
    bool m_Open = false;
    // Set while a file that could not be read whole could not be moved aside
    // either: it is never overwritten, and every save tries to move it first.
    bool m_KeepOffDisk = false;
    std::string m_Problem;  // what was wrong with that file
};
