#pragma once
// Content on disk: scenes, templates, data assets, sounds, textures. The
// store (folder and parsed-file cache) belongs to the running engine; Assets
// is the facade over it (a resting store serves code that runs without one).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/JsonFwd.h"

class AssetStore {
public:
    explicit AssetStore(std::string contentDir);
    ~AssetStore();
    void SetContentDir(const std::string& dir);
    const std::string& ContentDir() const { return m_Dir; }
    std::string Path(const std::string& relative) const { return m_Dir + "/" + relative; }
    bool Exists(const std::string& relative) const;
    // Parsed JSON of a content file, kept for later calls; null with the
    // reason in error when the file is missing or is not valid JSON.
    const Json* LoadJson(const std::string& relative, std::string& error);
    void ClearCache();
    // A relative name that stays inside the content folder (no "..", not absolute).
    static bool IsContentName(const std::string& relative);

private:
    std::string m_Dir;
    std::map<std::string, std::unique_ptr<Json>> m_Cache;
};

class Assets {
public:
    // The folder the build put the content in.
    static std::string DefaultContentDir();
    static AssetStore& Current();

    static void SetContentDir(const std::string& dir) { Current().SetContentDir(dir); }
    static const std::string& ContentDir() { return Current().ContentDir(); }
    // Full path of a content file ("audio/coin.wav").
    static std::string Path(const std::string& relative) { return Current().Path(relative); }
    static bool Exists(const std::string& relative) { return Current().Exists(relative); }
    static const Json* LoadJson(const std::string& relative, std::string& error) {
        return Current().LoadJson(relative, error);
    }
    // content/data/<name>.json
    static const Json* LoadData(const std::string& name, std::string& error) {
        return LoadJson("data/" + name + ".json", error);
    }
    static void ClearCache() { Current().ClearCache(); }
};

// Reads a whole file; nullopt if it cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& path);
