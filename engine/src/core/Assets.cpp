#include "engine/core/Assets.h"

#include <filesystem>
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
    return IsContentName(relative) && static_cast<bool>(std::ifstream(Path(relative)));
}

bool AssetStore::IsContentName(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    // No part may climb out of the content folder.
    for (std::size_t at = 0; at <= relative.size();) {
        std::size_t end = relative.find_first_of("/\\", at);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(at, end - at, "..") == 0) return false;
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

namespace {
// The folder of the running program, empty where the system cannot say.
std::filesystem::path ProgramDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}
}  // namespace

// Nothing here names the source tree: an installed game finds its content
// from where it runs, the build tree by the same relative path (the build
// links <build>/share/hatheist/content to the sources' content).
std::string Assets::DefaultContentDir() {
    static const std::string dir = [] {
        const std::filesystem::path bin = ProgramDir();
        if (!bin.empty()) {
            std::error_code error;
            // An unpacked copy with its content beside the program, then the install layout.
            for (const std::filesystem::path& candidate : {bin / "content", bin / HATHEIST_CONTENT_FROM_BIN})
                if (std::filesystem::is_directory(candidate, error))
                    return candidate.lexically_normal().string();
        }
        return std::string(HATHEIST_INSTALLED_CONTENT_DIR);
    }();
    return dir;
}

AssetStore& Assets::Current() {
    if (Engine::Exists()) return Engine::Get().Content();
    static AssetStore resting(DefaultContentDir());
    return resting;
}

void AssetStore::ClearCache() { m_Cache.clear(); }
