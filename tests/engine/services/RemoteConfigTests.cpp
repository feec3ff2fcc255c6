// Remote configuration against a real https server on 127.0.0.1 (certificate
// made at test time, trusted by the client through its authority file), and
// against files; what a bad answer does to the values in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HttpsTestServer.h"
#include "engine/core/Log.h"
#include "engine/services/HttpFetch.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "engine/services/RemoteValues.h"
#include "support/TestEngine.h"

namespace {
// Runs remote configuration clients against a local https server and against files, and checks
// which value a key ends up with: the fetched one, the cached one or the default. The fixture
// gives each test its own server and temporary directory. Options puts the cache of every client
// it sets up at one path in that directory, so a later client with an empty source shows what an
// earlier one left behind. Fetch runs a single fetch to its end before its result is read. The
// last test calls ParseRemoteValues directly, with no server or cache.
const std::string kGood =
    R"({"ConfigData": {"m_AdsData": [{"LevelName": "Level1", "ShowAd": 1}]}, "Greeting": "hi"})";

// Nested(2) gives "[[]]". The object that callers wrap around it adds one more level.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

class RemoteConfigTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp at once, so the test body does not run and dir stays empty.
    void SetUp() override {
        if (!server.Started()) GTEST_SKIP() << "no openssl tool to make a test certificate";
        dir = MakeTempDir("hh-remote");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The short total timeout keeps a stuck fetch from holding up the run, and the authority file
    // makes the test certificate acceptable.
    RemoteConfigOptions Options(const std::string& source) {
        RemoteConfigOptions o;
        o.source = source;
        o.cachePath = dir + "/remote_config.json";
        o.http.caFile = HttpsTestServer::CertificateFile();
        o.http.totalTimeoutMs = 3000;
        return o;
    }
    // Fetches once; the result, with the log lines of the fetch.
    RemoteConfigFetchResult Fetch(RemoteConfigStandIn& rc, LogCapture& log) {
        RemoteConfigFetchResult out;
        std::thread::id ran;
        // The callback writes both locals by reference from another thread, so Join has to come
        // before they are read and before they go out of scope.
        rc.FetchAsync([&](const RemoteConfigFetchResult& r) {
            out = r;
            ran = std::this_thread::get_id();
        });
        rc.Join();
        EXPECT_NE(ran, std::this_thread::get_id()) << "the continuation runs on the service's thread";
        (void)log;
        return out;
    }

    HttpsTestServer server;
    std::string dir;
};
}  // namespace

TEST_F(RemoteConfigTest, AGoodValueReplacesTheDefaultsAndIsKeptForTheNextRun) {
    server.Route("/config", {200, kGood});
    {
        LogCapture log;
        RemoteConfigStandIn rc(Options(server.Url("/config")));
        rc.SetDefaults({{"ConfigData", "default"}, {"Other", "kept"}});
        EXPECT_EQ(rc.GetString("ConfigData"), "default");
        RemoteConfigFetchResult r = Fetch(rc, log);
        EXPECT_TRUE(r.fetched) << r.error;
        // An object comes back as compact JSON text: the spaces in kGood are gone.
        EXPECT_EQ(rc.GetString("ConfigData"), R"({"m_AdsData":[{"LevelName":"Level1","ShowAd":1}]})");
        EXPECT_EQ(rc.GetString("Greeting"), "hi");
        EXPECT_EQ(rc.GetString("Other"), "kept");  // a key the server does not name keeps its default
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    // The next run starts from what was fetched, before (or without) a fetch.
    RemoteConfigStandIn next(Options(""));
    next.SetDefaults({{"ConfigData", "default"}});
    EXPECT_EQ(next.GetString("Greeting"), "hi");
    auto requests = server.Requests();
    // The second client never fetches, so the server still counts just the first one's request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
}

TEST_F(RemoteConfigTest, BadAnswersKeepTheValuesInUseWithOneErrorLine) {
    struct Case {
        const char* name;
        TestResponse response;
        const char* reason;  // part of the error line
    };
    // 204,800 letters plus the JSON around them, well-formed so that only the size can be the
    // ground for refusing it.
    std::string huge = "{\"ConfigData\": \"" + std::string(200 * 1024, 'x') + "\"}";
    // Each answer fails at a different stage: the status or redirect, the size, the JSON itself,
    // or the check the game adds for one key. The reason is matched as part of the log line.
    const Case cases[] = {
        {"malformed", {200, "{\"ConfigData\": [1, 2"}, "not JSON"},
        {"not an object", {200, "[\"ConfigData\"]"}, "not a JSON object"},
        {"deeply nested", {200, "{\"ConfigData\": " + Nested(5000) + "}"}, "nested deeper"},
        {"null value", {200, "{\"ConfigData\": null}"}, "null"},
        {"huge", {200, huge}, "larger than"},
        {"server error", {500, "oops"}, "answered 500"},
        {"mistyped for the game", {200, R"({"ConfigData": {"m_AdsData": "all"}})"}, "cannot be used: wrong"},
        {"redirect to another host", {302, "", {{"Location", "https://localhost:1/x"}}}, "another host"},
        {"redirect to another scheme",
         {302, "", {{"Location", "http://127.0.0.1:1/x"}}},
         "another host or scheme"},
    };
    for (const Case& c : cases) {
        server.Route("/bad", c.response);
        // Clears the cache of the previous case, so "before" can only come from this round's good
        // fetch.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // What was fetched before stays in use, and stays cached.
        server.Route("/good", {200, R"({"Greeting": "before"})"});
        // Fills the cache that rc reads below, since both use the same path.
        RemoteConfigStandIn first(Options(server.Url("/good")));
        LogCapture ignore;
        ASSERT_TRUE(Fetch(first, ignore).fetched);

        RemoteConfigOptions o = Options(server.Url("/bad"));
        RemoteConfigStandIn rc(o);
        // Differs from the cached "before", so reading "default" would show that the cached value
        // was lost.
        rc.SetDefaults({{"Greeting", "default"}});
        // An empty string accepts the value and any other text is the reason for refusing it. Only
        // the mistyped case contains "all" in quotes.
        rc.SetValueCheck("ConfigData", [](const std::string& v) {
            return v.find("\"all\"") != std::string::npos ? std::string("wrong type") : std::string();
        });
        LogCapture log;
        RemoteConfigFetchResult r = Fetch(rc, log);
        EXPECT_FALSE(r.fetched) << c.name;
        EXPECT_EQ(rc.GetString("Greeting"), "before") << c.name;
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.name;
        std::string line;
        for (auto& e : log.Entries())
            if (e.level == LogLevel::Error) line = e.text;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line.find("kept"), std::string::npos) << line;
        // With no source and no defaults this client has just the cache to read, which shows that
        // the bad answer did not overwrite it.
        RemoteConfigStandIn nextRun(Options(""));
        EXPECT_EQ(nextRun.GetString("Greeting"), "before") << c.name;
    }
}

TEST_F(RemoteConfigTest, ASlowServerTimesOut) {
    // The server waits 5000 ms and the client gives up after 300 ms. The 3 second bound below lies
    // between them, so it holds only if the client ends the wait itself.
    server.Route("/slow", {200, kGood, {}, 5000});
    RemoteConfigOptions o = Options(server.Url("/slow"));
    o.http.totalTimeoutMs = 300;
    RemoteConfigStandIn rc(o);
    rc.SetDefaults({{"ConfigData", "default"}});
    LogCapture log;
    auto start = std::chrono::steady_clock::now();
    RemoteConfigFetchResult r = Fetch(rc, log);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(r.fetched);
    EXPECT_NE(r.error.find("within 300 ms"), std::string::npos) << r.error;
    EXPECT_EQ(rc.GetString("ConfigData"), "default");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(RemoteConfigTest, ARedirectOnTheSameHostIsFollowedAFewTimesAtMost) {
    server.Route("/config", {200, kGood});
    server.Route("/moved", {301, "", {{"Location", server.Url("/config")}}});
    // Points at itself, so each answer asks for another request and only a cap on redirects ends
    // the fetch.
    server.Route("/loop", {302, "", {{"Location", server.Url("/loop")}}});
    LogCapture log;
    RemoteConfigStandIn moved(Options(server.Url("/moved")));
    EXPECT_TRUE(Fetch(moved, log).fetched);
    RemoteConfigStandIn loop(Options(server.Url("/loop")));
    RemoteConfigFetchResult r = Fetch(loop, log);
    EXPECT_FALSE(r.fetched);
    EXPECT_NE(r.error.find("too many redirects"), std::string::npos) << r.error;
}

TEST_F(RemoteConfigTest, OnlyVerifiedHttpsIsFetched) {
    server.Route("/config", {200, kGood});
    // Without the test's authority the self-made certificate is refused.
    HttpFetchOptions untrusted;
    untrusted.totalTimeoutMs = 3000;
    // The address itself would serve a good value; the options merely lack the authority file.
    HttpFetchResult r = HttpGet(server.Url("/config"), untrusted);
    EXPECT_FALSE(r.ok);
    // Plain http and other schemes are never fetched at all.
    for (std::string url : {"http://127.0.0.1:" + std::to_string(server.Port()) + "/config",
                            std::string("ftp://127.0.0.1/config"), std::string("file:///etc/hostname")}) {
        HttpFetchResult plain = HttpGet(url, untrusted);
        EXPECT_FALSE(plain.ok) << url;
        // The exact text tells a refusal by scheme from a failed connection.
        EXPECT_EQ(plain.error, "only https sources are fetched") << url;
    }
    // A run without the network (headless) reads no address, even a good one.
    RemoteConfigOptions o = Options(server.Url("/config"));
    // The authority file is set here, so this switch alone stands between the client and a good
    // answer.
    o.allowNetwork = false;
    RemoteConfigStandIn offline(o);
    LogCapture log;
    EXPECT_FALSE(Fetch(offline, log).fetched);
    EXPECT_TRUE(server.Requests().empty());  // the untrusted attempt never got past the handshake
}

TEST_F(RemoteConfigTest, TheRequestNamesTheGameAndNothingOfTheDevice) {
    server.Route("/config", {200, kGood});
    RemoteConfigStandIn rc(Options(server.Url("/config")));
    LogCapture log;
    ASSERT_TRUE(Fetch(rc, log).fetched);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string head = requests[0].raw;
    EXPECT_NE(head.find("User-Agent: HatHeist\r\n"), std::string::npos) << head;
    // Only the request line, Host, User-Agent and Accept: no cookies, no identifiers.
    int lines = 0;
    // The search resumes just past each match, so the line end that closes the last header and the
    // one of the blank line count separately.
    for (std::size_t at = 0; (at = head.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 5) << head;  // four lines and the blank one
    EXPECT_EQ(head.find("Cookie"), std::string::npos);
}

TEST_F(RemoteConfigTest, FileSourcesAndTheCacheFollowTheSameRules) {
    std::string file = dir + "/source.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // client opens it.
    std::ofstream(file) << kGood;
    LogCapture log;
    RemoteConfigStandIn rc(Options(file));
    EXPECT_TRUE(Fetch(rc, log).fetched);
    EXPECT_EQ(rc.GetString("Greeting"), "hi");

    // The failed read leaves the cache alone, so Greeting still has the value rc fetched.
    RemoteConfigStandIn missing(Options(dir + "/none.json"));
    EXPECT_FALSE(Fetch(missing, log).fetched);
    EXPECT_EQ(missing.GetString("Greeting"), "hi");  // the cache from before

    // A damaged cache is set aside (not lost) and the defaults serve.
    std::ofstream(dir + "/remote_config.json") << "{\"Greeting\": ";
    // Has to exist before the client does: no fetch follows, so the warning comes from loading the
    // cache.
    LogCapture warn;
    RemoteConfigStandIn damaged(Options(""));
    damaged.SetDefaults({{"Greeting", "default"}});
    EXPECT_EQ(damaged.GetString("Greeting"), "default");
    EXPECT_EQ(warn.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(std::filesystem::exists(dir + "/remote_config.json.unreadable"));
}

TEST(RemoteValues, LimitsAndKinds) {
    struct Case {
        std::string body;
        bool ok;
    };
    // Depth counts the outer object: Nested(7) inside it makes 8 and passes, Nested(8) makes 9 and
    // fails. The 100,000 levels must end in an ordinary refusal too, not in a crash.
    const Case cases[] = {
        {R"({"a": "text", "b": 1, "c": true, "d": {"x": [1]}})", true},
        {"{\"a\": " + Nested(7) + "}", true},   // the document is 8 deep
        {"{\"a\": " + Nested(8) + "}", false},  // 9
        {"{\"a\": " + Nested(100000) + "}", false},
        {R"({"": "x"})", false},
        {"{\"" + std::string(200, 'k') + "\": 1}", false},
        {"\"just text\"", false},
        {"{\"a\": \"\xff\"}", false},  // not UTF-8
    };
    for (const Case& c : cases) {
        std::string error;
        auto values = ParseRemoteValues(c.body, error);
        EXPECT_EQ(values.has_value(), c.ok) << c.body.substr(0, 60) << ": " << error;
    }
    std::string error;
    auto v = ParseRemoteValues(R"({"a": "text", "b": 1, "d": {"x": [1]}})", error);
    ASSERT_TRUE(v);
    // Text loses its quotes, while numbers and objects are given as their JSON text.
    EXPECT_EQ((*v)["a"], "text");
    EXPECT_EQ((*v)["b"], "1");
    EXPECT_EQ((*v)["d"], R"({"x":[1]})");
    RemoteValueLimits small;
    // Four keys pass under the default limits above, so it is this limit that refuses three.
    small.maxKeys = 2;
    EXPECT_FALSE(ParseRemoteValues(R"({"a": 1, "b": 2, "c": 3})", error, small));
    EXPECT_NE(error.find("more than 2 keys"), std::string::npos);
}
