// Stored settings on disk, and multicast events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
// The order in which directory_iterator hands out entries is unspecified, so the bare file names
// are sorted; without that, comparing the result with a literal vector could fail at random.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
// Matches on the prefix alone, so an aside counts whatever the store appends to tell it from
// others. The names come back without the folder, which callers have to put in front before
// reading one.
std::vector<std::string> Asides(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& f : FilesIn(dir))
        if (f.starts_with("settings.json.unreadable")) out.push_back(f);
    return out;
}
}  // namespace

TEST(Settings, ValuesPersistAcrossARestart) {
    TestEngine te;
    Settings::SetInt("coins", 42);
    Settings::SetInt("negative", -7);
    // Quotes need escaping in JSON and the check mark is more than one byte in UTF-8, so this text
    // fails to come back equal if either is mishandled on the way to disk or back.
    Settings::SetString("name", "Pip \"the\" hat ✓");
    Settings::SetString("one", "1");
    Settings::SetInt("gone", 1);
    // If the deletion changed only the values in memory, the restart would read "gone" back from
    // the file.
    Settings::DeleteKey("gone");
    te.Restart();
    EXPECT_EQ(Settings::GetInt("coins"), 42);
    EXPECT_EQ(Settings::GetInt("negative"), -7);
    EXPECT_EQ(Settings::GetString("name"), "Pip \"the\" hat ✓");
    EXPECT_EQ(Settings::GetString("one"), "1");
    EXPECT_EQ(Settings::GetInt("one", 5), 5) << "a text never reads as a number";
    EXPECT_FALSE(Settings::HasKey("gone"));
    EXPECT_EQ(Settings::GetInt("missing", 3), 3);
    EXPECT_EQ(Settings::DataDir(), te.dataDir());

    // The restart matters here too: the key has to be absent from what the new engine reads, not
    // just from the running store.
    Settings::DeleteAll();
    te.Restart();
    EXPECT_FALSE(Settings::HasKey("coins"));
}

TEST(Settings, WritesAreAtomic) {
    TestEngine te;
    // Each SetInt writes the file without a call to Save, so this makes twenty writes, any of
    // which could leave a temporary file beside settings.json.
    for (int i = 0; i < 20; ++i) Settings::SetInt("k" + std::to_string(i), i);
    EXPECT_EQ(FilesIn(te.dataDir()), std::vector<std::string>{"settings.json"}) << "no temporary file is left";
    // Writes that fail, and what they leave behind: SettingsStoreTest.cpp.
}

TEST(Settings, AnUnreadableFileIsKeptAsideAndTheGameStartsEmpty) {
    const char* contents[] = {
        "{\"int\": {\"coins\": 4",               // torn
        "not json at all",
        "[1, 2, 3]",
        "",
    };
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        EngineConfig config;
        config.dataDir = MakeTempDir();
        // The file has to be in place before the engine is built, because opening the store is
        // what reads it and moves it aside.
        WriteText(config.dataDir + "/settings.json", text);
        // The capture starts before the engine does, since the expected error is logged during
        // construction.
        LogCapture log;
        Log::SetEcho(false);
        TestEngine te(config);
        Log::SetEcho(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_FALSE(Settings::HasKey("coins"));
        auto asides = Asides(te.dataDir());
        ASSERT_EQ(asides.size(), 1u);
        // This write creates a new settings.json next to the aside. The checks after it show that
        // the aside keeps its bytes and that the restart reads the new file.
        Settings::SetInt("coins", 9);
        EXPECT_EQ(*ReadTextFile(te.dataDir() + "/" + asides[0]), text) << "the unreadable file is kept as it was";
        te.Restart();
        EXPECT_EQ(Settings::GetInt("coins"), 9);
    }
}

TEST(Settings, AsideFilesNeverOverwriteEachOther) {
    EngineConfig config;
    config.dataDir = MakeTempDir();
    LogCapture log;
    Log::SetEcho(false);
    WriteText(config.dataDir + "/settings.json", "first torn");
    TestEngine te(config);
    // Replaces the file behind the running engine's back. The test relies on Restart reading the
    // folder again without first writing the values it holds, which would wipe out this text.
    WriteText(config.dataDir + "/settings.json", "second torn");
    te.Restart();
    Log::SetEcho(true);
    auto asides = Asides(te.dataDir());
    ASSERT_EQ(asides.size(), 2u);
    std::vector<std::string> kept;
    for (auto& a : asides) kept.push_back(*ReadTextFile(te.dataDir() + "/" + a));
    // Nothing here fixes which aside name sorts first, so the contents are sorted before they are
    // compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first torn", "second torn"}));
}

TEST(Events, ListenersRunInTheOrderAdded) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Invoke(1);  // no listener: nothing happens
    auto first = e.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2", "c2"}));
    calls.clear();
    // The handle returned by AddListener picks out one listener; "b" and "c" keep their relative
    // order once "a" is gone.
    e.RemoveListener(first);
    e(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"b3", "c3"}));
    EXPECT_EQ(e.ListenerCount(), 2u);
    e.RemoveAllListeners();
    calls.clear();
    e(4);
    EXPECT_TRUE(calls.empty());
}

TEST(Events, ChangesWhileRaising) {
    Event<> e;
    std::vector<std::string> calls;
    Event<>::Handle self = 0;
    // The handle is known only after AddListener returns, so the listener captures the variable by
    // reference and reads it when it is raised.
    self = e.AddListener([&] {
        calls.push_back("once");
        e.RemoveListener(self);
        e.AddListener([&] { calls.push_back("late"); });
    });
    e.AddListener([&] { calls.push_back("always"); });
    // The first listener removes itself and adds another in the middle of the raise. "always" must
    // still run although the entry before it has gone, and "late" must wait for the next raise.
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "always"})) << "a listener added while raising waits";
    calls.clear();
    e();
    EXPECT_EQ(calls, (std::vector<std::string>{"always", "late"}));
}
