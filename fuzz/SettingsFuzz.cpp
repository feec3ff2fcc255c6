// The stored settings: any bytes as settings.json in the data folder. Opening
// it never crashes, and whatever the store made of it opens again cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    const std::string dir = fuzz::ScratchDir("settings");
    fuzz::WriteFile(dir + "/settings.json", {reinterpret_cast<const char*>(data), size});
    std::string level;
    int volume = 0;
    {
        SettingsStore store;
        store.Open(dir);
        level = store.GetString("LevelData", "");
        volume = store.GetInt("Volume", 0);
        store.Close();
    }
    // A file set aside or written back is one the next start reads without a word.
    LogCapture log;
    SettingsStore store;
    store.Open(dir);
    if (!log.Entries().empty() || store.GetString("LevelData", "") != level ||
        store.GetInt("Volume", 0) != volume)
        __builtin_trap();
    return 0;
}
