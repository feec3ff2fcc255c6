/*
 * Gives each fuzz process its own scratch folder and builds headless engines on top of it. Base
 * picks and creates the root path once, ScratchDir hands out emptied subfolders, and ContentDir
 * fills one of them a single time. MakeEngine combines that shared content with a freshly emptied
 * data folder.
 */
#include "FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/runtime/StandardSystems.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {
const fs::path& Base() {
    // Never destroyed, so the clean-up at exit can still name it.
    static const fs::path* base = [] {
        std::error_code ec;
        fs::path root = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        // Folders left by runs that crashed (their process is gone) go first.
        for (const auto& entry : fs::directory_iterator(root, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("hh-fuzz-", 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + 8, nullptr, 10);
            // Signal 0 sends nothing and only tests whether the process exists. Just ESRCH means
            // it is gone; a process of another user fails with EPERM, and its folder is kept.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry, ec);
        }
        auto* path = new fs::path(root / ("hh-fuzz-" + std::to_string(::getpid())));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Base(), ignored);
        });
        return path;
    }();
    return *base;
}
}  // namespace

std::string ScratchDir(const std::string& name) {
    std::error_code ec;
    fs::path dir = Base() / name;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}

const std::string& ContentDir() {
    static const std::string dir = [] {
        std::string d = ScratchDir("content");
        const fs::path content = Assets::DefaultContentDir();
        fs::create_directories(d + "/scenes");
        fs::create_directories(d + "/templates");
        const auto copyAll = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(content / "templates", d + "/templates", copyAll);
        // Copied second with overwriting on, so a fixture replaces a game template of the same
        // name.
        fs::copy(fs::path(HATHEIST_TEST_FIXTURES) / "scenes" / "templates", d + "/templates", copyAll);
        fs::copy(content / "data", d + "/data", copyAll);
        // Linked instead of copied, so the sounds take no room in the scratch folder.
        fs::create_directory_symlink(content / "audio", d + "/audio");
        return d;
    }();
    return dir;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<Engine> MakeEngine() {
    // HATHEIST_FUZZ_LOG=1 shows the log lines, to see what one input does.
    static const bool quiet = [] {
        // Any value turns the echo on, even 0, because only the variable's presence is tested. It
        // is read once per process.
        Log::SetEcho(std::getenv("HATHEIST_FUZZ_LOG") != nullptr);
        return true;
    }();
    (void)quiet;
    EngineConfig config;
    config.headless = true;
    config.contentDir = ContentDir();
    // Each call empties the same "data" folder, so an earlier engine must be finished with before
    // the next one is made.
    config.dataDir = ScratchDir("data");
    config.systems = StandardSystems();
    return std::make_unique<Engine>(config);
}
}  // namespace fuzz
