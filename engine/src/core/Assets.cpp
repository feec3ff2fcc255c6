#include "engine/core/Assets.h"
#include "engine/core/Json.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {
std::string& Dir() {
    static std::string dir = HATHEIST_CONTENT_DIR;
    return dir;
}
std::map<std::string, Json>& Cache() {
    static std::map<std::string, Json> cache;
    return cache;
}
}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Assets::SetContentDir(const std::string& dir) {
    Dir() = dir;
    Cache().clear();
}
const std::string& Assets::ContentDir() { return Dir(); }
std::string Assets::Path(const std::string& relative) { return Dir() + "/" + relative; }
bool Assets::Exists(const std::string& relative) { return static_cast<bool>(std::ifstream(Path(relative))); }

const Json& Assets::LoadJson(const std::string& relative) {
    if (auto it = Cache().find(relative); it != Cache().end()) return it->second;
    auto text = ReadTextFile(Path(relative));
    if (!text) throw AssetError("missing file " + relative);
    try {
        return Cache().emplace(relative, Json::parse(*text)).first->second;
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(relative + " is not valid JSON: " + e.what());
    }
}

void Assets::ClearCache() { Cache().clear(); }
