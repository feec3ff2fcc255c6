#include "engine/core/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <variant>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
struct Store {
    std::string dir;
    std::string file;
    std::map<std::string, std::variant<int, std::string>> values;
    bool open = false;
    // Set when an unreadable file could not be moved aside: the game then
    // keeps its settings in memory rather than overwrite that file.
    bool keepOffDisk = false;
};
Store& S() {
    static Store s;
    return s;
}

void EnsureOpen() {
    if (!S().open) Settings::Open(Settings::DefaultDataDir());
}

// The file keeps integers and texts apart, so a text "1" never reads as 1.
std::string Serialise() {
    OrderedJson ints = OrderedJson::object(), texts = OrderedJson::object();
    for (auto& [k, v] : S().values) {
        if (std::holds_alternative<int>(v))
            ints[k] = std::get<int>(v);
        else
            texts[k] = std::get<std::string>(v);
    }
    OrderedJson doc;
    doc["int"] = ints;
    doc["string"] = texts;
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("Could not write " + tmp);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Could not write " + path);
        std::remove(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut can bring the old file back.
    std::string dir = fs::path(path).parent_path().string();
    if (int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

std::string Settings::DefaultDataDir() {
    if (const char* d = std::getenv("HATHEIST_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/hatheist";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/hatheist";
    return "./hatheist-data";
}

void Settings::Open(const std::string& dir) {
    Store& s = S();
    s = Store{};
    s.dir = dir;
    s.file = dir + "/settings.json";
    s.open = true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Error("Could not create the data folder " + dir + ": " + ec.message());
    if (!fs::exists(s.file, ec)) return;  // first run
    std::string problem;
    if (auto text = ReadTextFile(s.file); !text) {
        problem = "it cannot be opened";
    } else {
        try {
            Json doc = Json::parse(*text);
            if (!doc.is_object()) throw std::runtime_error("not a JSON object");
            if (auto it = doc.find("int"); it != doc.end()) {
                if (!it->is_object()) throw std::runtime_error("\"int\" is not an object");
                for (auto e = it->begin(); e != it->end(); ++e) s.values[e.key()] = e.value().get<int>();
            }
            if (auto it = doc.find("string"); it != doc.end()) {
                if (!it->is_object()) throw std::runtime_error("\"string\" is not an object");
                for (auto e = it->begin(); e != it->end(); ++e) s.values[e.key()] = e.value().get<std::string>();
            }
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    // Keep the unreadable file for whoever wants to recover it; never overwrite it.
    s.values.clear();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string aside = s.file + ".unreadable-" + std::to_string(stamp);
    // A second bad file within the same second must not replace the first one kept.
    for (int n = 1; fs::exists(aside, ec); ++n)
        aside = s.file + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    fs::rename(s.file, aside, ec);
    if (ec) {
        s.keepOffDisk = true;
        Log::Error("The settings file " + s.file + " could not be read (" + problem +
                   ") nor moved aside (" + ec.message() +
                   "); the game starts with empty settings and leaves the file as it is");
        return;
    }
    Log::Error("The settings file " + s.file + " could not be read (" + problem + "); it was kept as " + aside +
               " and the game starts with empty settings");
}

void Settings::Close() { S() = Store{}; }
const std::string& Settings::DataDir() {
    EnsureOpen();
    return S().dir;
}

bool Settings::HasKey(const std::string& key) {
    EnsureOpen();
    return S().values.count(key) > 0;
}

int Settings::GetInt(const std::string& key, int defaultValue) {
    EnsureOpen();
    auto it = S().values.find(key);
    if (it == S().values.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureOpen();
    auto it = S().values.find(key);
    if (it == S().values.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
    return std::get<std::string>(it->second);
}

void Settings::SetInt(const std::string& key, int value) {
    EnsureOpen();
    S().values[key] = value;
    Save();
}

void Settings::SetString(const std::string& key, const std::string& value) {
    EnsureOpen();
    S().values[key] = value;
    Save();
}

void Settings::DeleteKey(const std::string& key) {
    EnsureOpen();
    if (S().values.erase(key)) Save();
}

void Settings::DeleteAll() {
    EnsureOpen();
    S().values.clear();
    Save();
}

bool Settings::Save() {
    EnsureOpen();
    if (S().keepOffDisk) return false;
    return WriteFileAtomic(S().file, Serialise());
}
