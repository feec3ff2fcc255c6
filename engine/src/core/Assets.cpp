#include "engine/core/Assets.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Json.h"

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

AssetStore::AssetStore(std::string contentDir) : m_Dir(std::move(contentDir)) {}
AssetStore::~AssetStore() = default;

void AssetStore::SetContentDir(const std::string& dir) {
    m_Dir = dir;
    m_Cache.clear();
}

bool AssetStore::Exists(const std::string& relative) const {
    return static_cast<bool>(std::ifstream(Path(relative)));
}

const Json* AssetStore::LoadJson(const std::string& relative, std::string& error) {
    if (auto it = m_Cache.find(relative); it != m_Cache.end()) return it->second.get();
    auto text = ReadTextFile(Path(relative));
    if (!text) {
        error = "missing file " + relative;
        return nullptr;
    }
    try {
        auto doc = std::make_unique<Json>(Json::parse(*text));
        return m_Cache.emplace(relative, std::move(doc)).first->second.get();
    } catch (const nlohmann::json::exception& e) {
        // Any JSON error (a syntax error, a number too large for a double, bad
        // UTF-8) is the same fault: the file cannot be read.
        error = relative + " is not valid JSON: " + e.what();
        return nullptr;
    }
}

std::string Assets::DefaultContentDir() { return HATHEIST_CONTENT_DIR; }

AssetStore& Assets::Current() {
    if (Engine::Exists()) return Engine::Get().Content();
    static AssetStore resting(DefaultContentDir());
    return resting;
}

void AssetStore::ClearCache() { m_Cache.clear(); }
