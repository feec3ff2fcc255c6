/*
 * Imitates an analytics service locally: events and user properties become JSON lines in a file,
 * and the dependency check reports a configured status after a delay. With threads, each check
 * sleeps on its own thread and calls the continuation there; in the single-threaded web build a
 * browser timer does so instead. The mutex guards the settings, the thread list and the file
 * writes. Join finishes outstanding checks and also runs on destruction.
 */
#include "engine/services/AnalyticsSdk.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten.h>
#define HATHEIST_ONE_THREAD 1
#endif

namespace {
#ifdef HATHEIST_ONE_THREAD
// The web build has one thread: a check completes from the browser's event
// loop after the same latency, between frames; Join completes what is left.
struct PendingCheck {
    std::function<void(DependencyStatus)> continuation;
    DependencyStatus result;
    bool done = false;
};
std::vector<std::shared_ptr<PendingCheck>>& Pending() {
    static std::vector<std::shared_ptr<PendingCheck>> pending;
    return pending;
}
void Complete(PendingCheck& check) {
    // Both Join and the timer may reach the same check; the flag lets its continuation run only
    // once.
    if (check.done) return;
    check.done = true;
    if (check.continuation) check.continuation(check.result);
}
void CompleteLater(void* arg) {
    // Takes back ownership of the heap-allocated shared_ptr passed as the timer's argument, so it
    // is freed on return.
    std::unique_ptr<std::shared_ptr<PendingCheck>> check(static_cast<std::shared_ptr<PendingCheck>*>(arg));
    Complete(**check);
    auto& pending = Pending();
    pending.erase(std::remove(pending.begin(), pending.end(), *check), pending.end());
}
#endif

std::string Timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Only the part below a second is kept, since strftime stops at seconds: 1234567 ms gives 567,
    // and 7 is printed as 007.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}
}  // namespace

AnalyticsSdk& AnalyticsSdk::Instance() {
    static AnalyticsSdk sdk;
    return sdk;
}

AnalyticsSdk::AnalyticsSdk() {
    if (const char* s = std::getenv("HATHEIST_ANALYTICS_STATUS"); s && std::strcmp(s, "unavailable") == 0)
        m_Result = DependencyStatus::UnavailableOther;
}

AnalyticsSdk::~AnalyticsSdk() { Join(); }

void AnalyticsSdk::Join() {
#ifdef HATHEIST_ONE_THREAD
    // Iterating over a copy keeps the loop valid when Pending grows. Checks added meanwhile are
    // not in the copy and wait for their own timer.
    auto pending = Pending();  // a continuation may start another check
    for (auto& check : pending) Complete(*check);
#endif
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_Mutex);
        // The threads are moved out and joined without the lock, as a continuation that logs needs
        // the same mutex and would otherwise block forever.
        threads.swap(m_Threads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

// Affects only checks started afterwards, because each one copies the status and latency when it
// starts.
void AnalyticsSdk::Configure(DependencyStatus result, int latencyMs) {
    std::lock_guard lock(m_Mutex);
    m_Result = result;
    m_LatencyMs = latencyMs;
}

void AnalyticsSdk::SetLogPath(const std::string& path) {
    std::lock_guard lock(m_Mutex);
    m_Path = path;
}

std::string AnalyticsSdk::LogPath() const {
    std::lock_guard lock(m_Mutex);
    return m_Path.empty() ? Settings::DataDir() + "/analytics.jsonl" : m_Path;
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    std::lock_guard lock(m_Mutex);
    DependencyStatus result = m_Result;
    int latency = m_LatencyMs;
#ifdef HATHEIST_ONE_THREAD
    auto check = std::make_shared<PendingCheck>(PendingCheck{std::move(continuation), result});
    Pending().push_back(check);
    emscripten_async_call(CompleteLater, new std::shared_ptr<PendingCheck>(check), latency);
#else
    // The continuation runs on this new thread, so whatever it touches must allow for that. The
    // thread object stays in the list until Join, even after its work is done.
    m_Threads.emplace_back([continuation = std::move(continuation), result, latency] {
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        if (continuation) continuation(result);
    });
#endif
}

std::shared_ptr<AnalyticsApp> AnalyticsSdk::DefaultInstance() { return std::make_shared<AnalyticsApp>(); }

void AnalyticsSdk::Append(const std::string& line) {
    // LogPath locks the mutex itself, so it must be called before the lock below; std::mutex
    // cannot be locked twice by one thread.
    std::string path = LogPath();
    std::lock_guard lock(m_Mutex);
    std::ofstream out(path, std::ios::app);
    if (!out) {
        Log::Warning("Analytics could not write " + path);
        return;
    }
    out << line << '\n';
}

void AnalyticsSdk::LogEvent(const std::string& name) {
    OrderedJson j;
    j["time"] = Timestamp();
    j["type"] = "event";
    j["name"] = name;
    // Indent -1 keeps the record on one line, and invalid UTF-8 is replaced instead of making dump
    // throw.
    Append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsSdk::SetUserProperty(const std::string& key, const std::string& value) {
    OrderedJson j;
    j["time"] = Timestamp();
    j["type"] = "user_property";
    j["key"] = key;
    j["value"] = value;
    Append(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
