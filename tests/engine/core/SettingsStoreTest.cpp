// Stored settings read value by value, writes that fail, two writers on one
// folder, and whose store the static calls reach.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes exactly as given, which the comparisons with aside files need. The
// stream is a temporary, so it is flushed and closed before the function returns.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Returns full paths, sorted because directory order is unspecified. Iterating throws if `dir` is
// not a folder, so a caller that may have replaced the folder checks that first.
std::vector<std::string> Matching(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}
std::vector<std::string> Asides(const std::string& dir) { return Matching(dir, "settings.json.unreadable"); }
}  // namespace

// Plants a settings.json, opens an engine on it and compares what was kept, what was logged and
// what was set aside, then restarts to see that the repaired store is stable. A value of the wrong
// kind or range costs only its own key, while text that cannot be parsed as a JSON object costs
// everything in it.
TEST(SettingsFile, IsReadValueByValue) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, int> ints;           // kept
        std::map<std::string, std::string> texts;  // kept
        std::vector<std::string> dropped;
        bool aside;            // the original file is kept under another name
        int errors, warnings;  // log lines while opening
        const char* mentions;  // what the line names
    };
    // The log level tells the two kinds of damage apart. 99999999999 parses but does not fit an
    // int, so "AudioEnabled" is dropped with a warning and "MusicEnabled" stays. 1e400 does not
    // even parse as a number, so the whole file is refused with an error and the good "coins" goes
    // with it. Both leave the original text in an aside. The first case marks the limits:
    // 2147483647 and -2147483648 are kept, and one below the minimum is dropped in a later case.
    const Case cases[] = {
        {"a clean file",
         R"({"int":{"coins":42,"neg":-7,"max":2147483647,"min":-2147483648},"string":{"name":"Pip","one":"1"}})",
         {{"coins", 42}, {"neg", -7}, {"max", 2147483647}, {"min", -2147483647 - 1}},
         {{"name", "Pip"}, {"one", "1"}},
         {},
         false,
         0,
         0,
         ""},
        {"a fraction",
         R"({"int":{"coins":4,"half":1.9},"string":{"name":"Pip"}})",
         {{"coins", 4}},
         {{"name", "Pip"}},
         {"half"},
         true,
         0,
         1,
         "half"},
        {"4294967297 where a switch is",
         R"({"int":{"MusicEnabled":4294967297,"AudioEnabled":0}})",
         {{"AudioEnabled", 0}},
         {},
         {"MusicEnabled"},
         true,
         0,
         1,
         "MusicEnabled"},
        {"99999999999",
         R"({"int":{"AudioEnabled":99999999999,"MusicEnabled":1}})",
         {{"MusicEnabled", 1}},
         {},
         {"AudioEnabled"},
         true,
         0,
         1,
         "AudioEnabled"},
        {"one below the 32-bit range",
         R"({"int":{"low":-2147483649,"coins":2}})",
         {{"coins", 2}},
         {},
         {"low"},
         true,
         0,
         1,
         "low"},
        {"true where an integer is",
         R"({"int":{"MusicEnabled":true,"coins":3}})",
         {{"coins", 3}},
         {},
         {"MusicEnabled"},
         true,
         0,
         1,
         "MusicEnabled"},
        {"null", R"({"int":{"coins":null,"lives":3}})", {{"lives", 3}}, {}, {"coins"}, true, 0, 1, "coins"},
        {"a text where an integer is",
         R"({"int":{"coins":"four","lives":3}})",
         {{"lives", 3}},
         {},
         {"coins"},
         true,
         0,
         1,
         "coins"},
        {"not a text under \"string\"",
         R"({"int":{"coins":1},"string":{"name":5,"ReviewRated":"true","date":{"d":1}}})",
         {{"coins", 1}},
         {{"ReviewRated", "true"}},
         {"name", "date"},
         true,
         0,
         1,
         "name"},
        {"\"int\" is not an object",
         R"({"int":[1,2],"string":{"name":"Pip"}})",
         {},
         {{"name", "Pip"}},
         {},
         true,
         0,
         1,
         "\"int\""},
        {"\"string\" is not an object", R"({"string": 5})", {}, {}, {}, true, 0, 1, "\"string\""},
        {"an unknown member",
         R"({"int":{"coins":1},"floats":{"x":0.5}})",
         {{"coins", 1}},
         {},
         {"x"},
         true,
         0,
         1,
         "floats"},
        {"1e400", R"({"int":{"coins":1,"big":1e400}})", {}, {}, {"coins", "big"}, true, 1, 0, "1e400"},
        // Printed whole in the error line, this overflowed the stack at every start.
        {"a value nested 100,000 deep",
         R"({"int":{"coins":2,"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}}",
         {{"coins", 2}},
         {},
         {"deep"},
         true,
         0,
         1,
         "deep"},
        {"torn", R"({"int": {"coins": 4)", {}, {}, {"coins"}, true, 1, 0, ""},
        {"not json", "not json at all", {}, {}, {}, true, 1, 0, ""},
        {"not an object", "[1, 2, 3]", {}, {}, {}, true, 1, 0, ""},
        {"empty", "", {}, {}, {}, true, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineConfig config;
        config.dataDir = MakeTempDir();
        WriteText(config.dataDir + "/settings.json", c.text);
        // Opening the store logs its lines while the engine is being built, so the capture has to
        // exist first. Echo is off just for that step, to keep expected errors out of the test
        // output.
        LogCapture log;
        Log::SetEcho(false);
        TestEngine te(config);
        Log::SetEcho(true);
        // Runs once on the damaged file and again after the restart. The fallbacks -99 and "?" are
        // values no case stores, so a lost key shows up as a mismatch instead of passing by
        // chance.
        auto check = [&] {
            for (auto& [key, value] : c.ints) EXPECT_EQ(Settings::GetInt(key, -99), value) << key;
            for (auto& [key, value] : c.texts) EXPECT_EQ(Settings::GetString(key, "?"), value) << key;
            for (auto& key : c.dropped) EXPECT_FALSE(Settings::HasKey(key)) << key;
        };
        check();
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        // Errors and warnings must account for the whole log; a line of another level would make
        // the total differ.
        EXPECT_EQ(log.Entries().size(), static_cast<std::size_t>(c.errors + c.warnings));
        if (!log.Entries().empty()) {
            // Looks at the first line only. Cases with an empty `mentions` pass here whatever the
            // line says, since an empty string is found in any text.
            EXPECT_NE(log.Entries()[0].text.find(c.mentions), std::string::npos) << log.Entries()[0].text;
        }
        auto asides = Asides(te.dataDir());
        ASSERT_EQ(asides.size(), c.aside ? 1u : 0u);
        if (c.aside) {
            EXPECT_EQ(*ReadTextFile(asides[0]), c.text) << "the original file is kept as it was";
        }

        // A new run finds what was kept, reads it clean and sets nothing more aside.
        Settings::SetInt("later", 9);
        // Echo stays on, because a second start that logs anything is a failure worth seeing.
        LogCapture again;
        te.Restart();
        check();
        EXPECT_EQ(Settings::GetInt("later"), 9);
        EXPECT_TRUE(again.Entries().empty());
        // The count must not grow: a second aside would mean that the file written after the
        // repair was itself judged damaged.
        EXPECT_EQ(Asides(te.dataDir()).size(), c.aside ? 1u : 0u);
        if (c.aside) {
            EXPECT_EQ(*ReadTextFile(asides[0]), c.text);
        }
    }
}

TEST(SettingsFile, ASwitchStoredOutOfRangeNeverWrapsToOn) {
    // 4294967297 wraps to 1 in 32 bits; dropped, the switch reads as absent.
    EngineConfig config;
    config.dataDir = MakeTempDir();
    WriteText(config.dataDir + "/settings.json",
              R"({"int":{"MusicEnabled":4294967297,"AudioEnabled":4294967296}})");
    Log::SetEcho(false);
    TestEngine te(config);
    Log::SetEcho(true);
    // The fallback 7 tells absent from wrapped: 4294967297 would wrap to 1 and 4294967296 to 0,
    // and neither is 7.
    EXPECT_EQ(Settings::GetInt("MusicEnabled", 7), 7);
    EXPECT_EQ(Settings::GetInt("AudioEnabled", 7), 7);
}

// Each case makes writing impossible in its own way, sets values meanwhile, then removes the
// obstacle. The store must keep the values in memory, log an error for each failed attempt, leave
// an earlier good file alone and write everything once it can.
TEST(SettingsFile, AFailedWriteIsReportedEveryTimeAndRetried) {
    struct Case {
        const char* name;
        // `block` makes writes into the folder fail and `unblock` undoes it. Both run while the
        // engine is alive, and the write that follows `unblock` needs a usable folder again.
        std::function<void(const std::string&dir)> block, unblock;
    };
    rlimit old{};
    // Has to be read before any case runs: the lambdas capture `old` by reference, derive the
    // small limit from it and restore it afterwards.
    getrlimit(RLIMIT_FSIZE, &old);
    const Case cases[] = {
        {"the data folder is a file",
         [](const std::string& dir) {
             fs::remove_all(dir);
             // A plain file now has the folder's own path, so no path below it can be opened.
             WriteText(dir, "in the way");
         },
         [](const std::string& dir) {
             fs::remove(dir);
             fs::create_directory(dir);
         }},
        {"settings.json is a folder",
         [](const std::string& dir) {
             fs::remove(dir + "/settings.json");
             // The folder is not empty, so it can be neither replaced by renaming a file onto it
             // nor removed with a simple delete.
             fs::create_directories(dir + "/settings.json/inside");
         },
         [](const std::string& dir) { fs::remove_all(dir + "/settings.json"); }},
        // Root ignores permissions but not a file size limit: the write is cut short.
        {"the write is cut short",
         [&](const std::string&) {
             // Passing the file size limit raises SIGXFSZ, which ends the process by default. With
             // the signal ignored, the write fails with an error code the store can report.
             signal(SIGXFSZ, SIG_IGN);
             rlimit tiny = old;
             // Only the soft limit is lowered; the hard limit stays, so `unblock` can raise it
             // again without privileges. The limit holds for every file this process writes until
             // then.
             tiny.rlim_cur = 16;
             setrlimit(RLIMIT_FSIZE, &tiny);
         },
         [&](const std::string&) { setrlimit(RLIMIT_FSIZE, &old); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine te;
        const std::string dir = te.dataDir(), file = dir + "/settings.json";
        Settings::SetInt("before", 1);
        // Makes the file longer than the 16 bytes the last case allows, so a new version cannot
        // fit.
        Settings::SetString("name", "a text long enough to pass the size limit");
        // Taken before the obstacle appears, as the reference for the check that a failed write
        // leaves the file whole.
        const std::string previous = *ReadTextFile(file);

        c.block(dir);
        LogCapture log;
        Log::SetEcho(false);
        // Counts 1, 2 and 3 errors for the three sets. The explicit Save below is the fourth
        // attempt, and reports failure through its result as well.
        for (int i = 0; i < 3; ++i) {
            Settings::SetInt("late", i);
            EXPECT_EQ(log.Count(LogLevel::Error), i + 1) << "every failed write says so";
            EXPECT_EQ(Settings::GetInt("late"), i) << "the value is kept in memory";
        }
        EXPECT_FALSE(Settings::Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 4);
        Log::SetEcho(true);
        // False while the folder is a file or settings.json is a folder, so the comparison is made
        // only in the case where the write is cut short.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(*ReadTextFile(file), previous) << "the previous file stays whole";
        }
        if (fs::is_directory(dir)) {
            // The dot at the end of the prefix leaves out settings.json itself and catches names
            // derived from it. The check around this line is needed because a folder replaced by a
            // file cannot be iterated.
            EXPECT_TRUE(Matching(dir, "settings.json.").empty()) << "no temporary file left";
        }
        c.unblock(dir);

        // No value is set after the obstacle goes, so this Save has to write what memory gathered
        // during the failures, including the last "late", which is 2.
        EXPECT_TRUE(Settings::Save());
        te.Restart();
        EXPECT_EQ(Settings::GetInt("before"), 1);
        EXPECT_EQ(Settings::GetInt("late"), 2);
    }
}

// Two child processes write to the same folder while the parent keeps reading settings.json. Each
// reading must be a complete JSON document, and the file left at the end must come entirely from
// one writer.
TEST(SettingsFile, TwoWritersOnOneFolderNeverTearIt) {
    const std::string dir = MakeTempDir();
    constexpr int kWrites = 150;
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        // The parent has opened no store or engine in this test at this point; each child opens
        // its own after the fork.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Another run of the game on the same folder.
            Settings::Open(dir);
            // Writer 0 pads with 'a' and writer 1 with 'b'. The length makes a write long enough
            // for a reader to catch it halfway if it were done in place, and the letter shows
            // whose it was.
            const std::string padding(8000, static_cast<char>('a' + writer));
            for (int i = 0; i < kWrites; ++i) {
                Settings::SetString("padding", padding);
                Settings::SetInt("writer", writer);
                Settings::SetInt("count", i);
            }
            // Leaves without running static destructors or returning into the test runner, which
            // would otherwise go on with the remaining tests in the child as well.
            _exit(0);
        }
        children.push_back(pid);
    }
    int samples = 0, torn = 0, running = 2;
    while (running > 0) {
        // Before the first write there is no file to read; such a round counts neither as a sample
        // nor as torn.
        if (auto text = ReadTextFile(dir + "/settings.json")) {
            ++samples;
            try {
                Json doc = Json::parse(*text);
                // Both writers set a text before any integer, so this also relies on the store
                // writing an "int" member while it is still empty.
                if (!doc.contains("int")) ++torn;
            } catch (const Json::exception&) {
                ++torn;
            }
        }
        // Counted afresh each round. waitpid gives 0 while a child is running, its pid once when
        // it has ended, and -1 after that, so a finished child is not counted again. The file is
        // read before this check, so each round takes a reading even if both children have just
        // ended.
        running = 0;
        for (pid_t pid : children)
            if (waitpid(pid, nullptr, WNOHANG) == 0) ++running;
    }
    EXPECT_EQ(torn, 0) << "of " << samples << " samples";
    // Guards against a hollow pass: with hardly any readings, zero torn ones would prove little.
    EXPECT_GT(samples, 10);
    // The last complete write wins, whole.
    const std::string final = ReadTextFile(dir + "/settings.json").value_or("");
    // Collected before the folder is removed, and checked only after, so a failed expectation does
    // not leave the folder behind.
    const bool leftover = !Matching(dir, "settings.json.").empty();
    fs::remove_all(dir);
    EXPECT_FALSE(leftover) << "no temporary file left";
    // With exceptions turned off, a parse failure gives a discarded value, which the is_object
    // check then reports together with the text.
    Json last = Json::parse(final, nullptr, false);
    ASSERT_TRUE(last.is_object()) << final;
    // Whichever child wrote last, its final write was the one for count 149. The padding must
    // carry that same child's letter: for writer 1, 8000 times 'b'.
    EXPECT_EQ(last["int"]["count"], kWrites - 1);
    const char letter = static_cast<char>('a' + last["int"]["writer"].get<int>());
    EXPECT_EQ(last["string"]["padding"], std::string(8000, letter));
}

// Starts one engine inside the lifetime of another. The static calls go to the inner store while
// it lives and return to the outer one when it ends, with the values of the two kept apart.
TEST(SettingsFile, TheStaticCallsReachTheRunningEnginesStore) {
    TestEngine outer;
    Settings::SetInt("who", 1);
    {
        TestEngine inner;
        EXPECT_FALSE(Settings::HasKey("who"));
        Settings::SetInt("who", 2);
        EXPECT_EQ(Settings::DataDir(), inner.dataDir());
    }
    // The outer engine's settings are still its own once the inner one ends.
    EXPECT_EQ(Settings::DataDir(), outer.dataDir());
    EXPECT_EQ(Settings::GetInt("who"), 1);
    // Reading from disk again shows that the inner engine's 2 did not reach the outer engine's
    // file either.
    outer.Restart();
    EXPECT_EQ(Settings::GetInt("who"), 1);
}

TEST(SettingsFile, WithoutAnEngineTheStaticCallsStillWork) {
    // Tools open a folder of their own; an engine started meanwhile does not close it.
    const std::string dir = MakeTempDir();
    Settings::Open(dir);
    Settings::SetInt("tool", 3);
    {
        // Has a folder of its own, so "tool" must be out of reach while this engine runs and back
        // once the scope ends.
        TestEngine te;
        EXPECT_FALSE(Settings::HasKey("tool"));
    }
    EXPECT_EQ(Settings::DataDir(), dir);
    EXPECT_EQ(Settings::GetInt("tool"), 3);
    // Closing and opening again makes the next value come from the file, not from the store still
    // in memory.
    Settings::Close();
    Settings::Open(dir);
    EXPECT_EQ(Settings::GetInt("tool"), 3);
    Settings::Close();
    fs::remove_all(dir);
}

TEST(SettingsFile, AnUnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // A folder path so long that settings.json still fits but its aside name
    // does not: the move fails even for root.
    const std::string base = MakeTempDir();
    std::string dir = base;
    // The longest path Linux accepts is 4095 bytes without its terminator. The aside suffix
    // counted here has 36 characters, so the folder gets 4095 - 36 + 5 = 4064. With
    // "/settings.json" added that is 4078 and fits, while the aside path comes to 4100 and does
    // not.
    const std::size_t length = 4095 - std::string("/settings.json.unreadable-1234567890").size() + 5;
    while (length - dir.size() > 400) dir += "/" + std::string(200, 'd');
    // A single path component may have at most 255 bytes on common file systems, so the rest, 400
    // at most, is split in two. With 400 left, this adds a slash and 200 letters and the next line
    // a slash and 198, which makes the length exact.
    dir += "/" + std::string((length - dir.size()) / 2, 'd');
    dir += "/" + std::string(length - dir.size() - 1, 'd');
    ASSERT_EQ(dir.size(), length);
    fs::create_directories(dir);
    const std::string file = dir + "/settings.json";
    // One text cannot be parsed and the other has one bad value. The second would normally earn a
    // warning, but as the original cannot be saved first, both end in an error and a store that
    // refuses to write.
    for (std::string text :
         {std::string("{\"int\": {\"coins\": 4"), std::string(R"({"int":{"a":1.5,"b":2}})")}) {
        SCOPED_TRACE(text);
        WriteText(file, text);
        EngineConfig config;
        config.dataDir = dir;
        LogCapture log;
        Log::SetEcho(false);
        auto te = std::make_unique<Engine>(config);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        for (int i = 0; i < 3; ++i) {
            // The result says that nothing reached the disk, yet the value is still taken into
            // memory, as the check for 2 below shows. Together with the error from opening, the
            // count goes 2, 3, 4.
            EXPECT_FALSE(Settings::SetInt("late", i));
            EXPECT_EQ(log.Count(LogLevel::Error), i + 2) << "every write that cannot happen says so";
        }
        Log::SetEcho(true);
        EXPECT_EQ(Settings::GetInt("late"), 2);
        EXPECT_EQ(*ReadTextFile(file), text) << "left as it is";
        // Ends this engine before the next round plants its text in the same folder.
        te.reset();
    }
    // Removes from the top of the chain, since `dir` is only its deepest folder.
    fs::remove_all(base);
}
