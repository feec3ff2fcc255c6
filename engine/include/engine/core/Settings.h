#pragma once
// Stored settings: integers and texts by key, kept in settings.json in the
// data folder. Every write reaches the disk atomically (temporary file,
// flush, rename), so a crash never leaves a torn file. A file that cannot be
// read is kept aside under another name and the game starts empty.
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
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now (every Set already does).
    static bool Save();

    // The data folder a run uses when none is given: HATHEIST_DATA_DIR, else
    // $XDG_DATA_HOME/hatheist, else ~/.local/share/hatheist.
    static std::string DefaultDataDir();
};

// Writes text to path atomically; false (with an error logged) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& text);
