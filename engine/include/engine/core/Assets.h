#pragma once
// Content on disk: scenes, templates, data assets, sounds, textures.
#include <optional>
#include <string>

#include <stdexcept>

#include "engine/core/JsonFwd.h"

struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Assets {
public:
    static void SetContentDir(const std::string& dir);
    static const std::string& ContentDir();
    // Full path of a content file ("audio/coin.wav").
    static std::string Path(const std::string& relative);
    static bool Exists(const std::string& relative);
    // Parsed JSON of a content file; throws AssetError naming the file.
    static const Json& LoadJson(const std::string& relative);
    // content/data/<name>.json
    static const Json& LoadData(const std::string& name) { return LoadJson("data/" + name + ".json"); }
    static void ClearCache();
};

// Reads a whole file; nullopt if it cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& path);
