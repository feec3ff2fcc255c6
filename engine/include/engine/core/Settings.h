#pragma once
// Stored settings: integers and texts by key, kept in settings.json in the
// data folder. These calls reach the running engine's store (SettingsStore);
// with no engine running (tools, some tests) they use a store of their own,
// opened in the default folder on first use unless Open names another.
// Every write reaches the disk atomically (temporary file, flush, rename), so
// a crash never leaves a torn file; a write that fails is logged and the
// value stays in memory for the next write. Values of the wrong type in the
// file are dropped one by one, and a file that cannot be read at all is kept
// aside under another name; either way the original is never lost.
#include <string>

class Settings {
public:
    // Opens (or re-opens) the store in dir; creates the folder when missing.
    static void Open(const std::string& dir);
    static void Close();
    static const std::string& DataDir();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Each change is written at once: true only when it reached the disk.
    static bool SetInt(const std::string& key, int value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Writes the file now (every change already does).
    static bool Save();

    // The data folder a run uses when none is given: HATHEIST_DATA_DIR, else
    // $XDG_DATA_HOME/hatheist, else ~/.local/share/hatheist.
    static std::string DefaultDataDir();
};

// Writes text to path atomically; false (with an error logged) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& text);
