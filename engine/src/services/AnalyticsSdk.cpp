#include "engine/services/AnalyticsSdk.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {
std::string Timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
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
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_Mutex);
        threads.swap(m_Threads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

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
    m_Threads.emplace_back([continuation = std::move(continuation), result, latency] {
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        if (continuation) continuation(result);
    });
}

std::shared_ptr<AnalyticsApp> AnalyticsSdk::DefaultInstance() { return std::make_shared<AnalyticsApp>(); }

void AnalyticsSdk::Append(const std::string& line) {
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
