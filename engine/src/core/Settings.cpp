#include "engine/core/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace {
// Tools and a few tests run without an engine: they get a store of their own.
SettingsStore& Fallback() {
    static SettingsStore store;
    return store;
}

// The settings belong to the running engine; without one, to the fallback.
SettingsStore& Target() { return Engine::Exists() ? Engine::Get().StoredSettings() : Fallback(); }

// A store that nobody opened opens on first use in the default folder.
SettingsStore& Current() {
    SettingsStore& s = Target();
    if (!s.IsOpen()) s.Open(Settings::DefaultDataDir());
    return s;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& text) {
    // A temporary file of its own for every write: two runs of the game on one
    // folder then never write into each other's file, and the last complete
    // write wins.
    std::string name = path + ".tmp-XXXXXX";
    std::vector<char> tmp(name.begin(), name.end());
    tmp.push_back('\0');
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        Log::Error("Could not write " + path + " (" + std::strerror(errno) + ")");
        return false;
    }
    // mkstemp makes the file private; keep the mode of the file it replaces.
    struct stat st {};
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const char* p = text.data();
    std::size_t left = text.size();
    int error = 0;
    while (left > 0 && !error) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(tmp.data(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(tmp.data());
        Log::Error("Could not write " + path + " (" + std::strerror(error) + ")");
        return false;
    }
    // The rename itself must reach the disk too, or a power cut can bring the old file back.
    std::string dir = fs::path(path).parent_path().string();
    if (int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    // In a page the data folder is kept in the browser's storage, which the
    // page brings up to date when asked: ask now, as a disk would take the write.
    EM_ASM({ if (Module.hatheistPersist) Module.hatheistPersist(); });
#endif
    return true;
}

std::string Settings::DefaultDataDir() {
    if (const char* d = std::getenv("HATHEIST_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/hatheist";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/hatheist";
    return "./hatheist-data";
}

void Settings::Open(const std::string& dir) { Target().Open(dir); }
void Settings::Close() { Target().Close(); }
const std::string& Settings::DataDir() { return Current().Dir(); }
bool Settings::HasKey(const std::string& key) { return Current().HasKey(key); }
int Settings::GetInt(const std::string& key, int defaultValue) { return Current().GetInt(key, defaultValue); }
std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
    return Current().GetString(key, defaultValue);
}
bool Settings::SetInt(const std::string& key, int value) { return Current().SetInt(key, value); }
bool Settings::SetString(const std::string& key, const std::string& value) {
    return Current().SetString(key, value);
}
bool Settings::DeleteKey(const std::string& key) { return Current().DeleteKey(key); }
bool Settings::DeleteAll() { return Current().DeleteAll(); }
bool Settings::Save() { return Current().Save(); }
