/*
 * Reads text and JSON files from below one content folder. LoadJson looks in the cache first, then
 * checks the name, reads the file and parses it, and keeps the result so that later calls return
 * the same pointer. A failure comes back as nullptr with an error text and is not cached, so the
 * next call tries the file again.
 */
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

// Cache keys are relative names, so entries from the old folder would answer for the new one.
// Clearing frees the documents, and pointers handed out by LoadJson end here.
void AssetStore::SetContentDir(const std::string& dir) {
    m_Dir = dir;
    m_Cache.clear();
}

bool AssetStore::Exists(const std::string& relative) const {
    return IsContentName(relative) && static_cast<bool>(std::ifstream(Path(relative)));
}

// Judges the name alone, without touching the disk. "a/../b" is refused because one whole part
// equals "..", while "a..b" passes.
bool AssetStore::IsContentName(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    // No part may climb out of the content folder.
    for (std::size_t at = 0; at <= relative.size();) {
        std::size_t end = relative.find_first_of("/\\", at);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(at, end - at, "..") == 0) return false;
        // For "a/b" the index goes 0, 2, 4, and 4 is past the size of 3, which ends the loop.
        at = end + 1;
    }
    return true;
}

const Json* AssetStore::LoadJson(const std::string& relative, std::string& error) {
    if (auto it = m_Cache.find(relative); it != m_Cache.end()) return it->second.get();
    if (!IsContentName(relative)) {
        error = "\"" + relative + "\" is not a name inside the content folder";
        return nullptr;
    }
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
