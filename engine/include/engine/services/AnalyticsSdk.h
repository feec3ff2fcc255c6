#pragma once
// Stand-in for a phone analytics SDK. Events and user properties are
// appended as JSON lines (with a timestamp) to analytics.jsonl in the data
// folder, whether or not the dependency check has finished: nothing sent
// early is lost. The dependency check completes on a worker thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The SDK's default application object.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

class AnalyticsSdk {
public:
    static AnalyticsSdk& Instance();
    ~AnalyticsSdk();

    // Starts the dependency check; the continuation runs on a worker thread
    // once it ends (after the simulated latency).
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    std::shared_ptr<AnalyticsApp> DefaultInstance();

    void LogEvent(const std::string& name);
    void SetUserProperty(const std::string& key, const std::string& value);

    // What the stand-in's check reports, and how long it takes. The
    // environment can set them: HATHEIST_ANALYTICS_STATUS=unavailable.
    void Configure(DependencyStatus result, int latencyMs);
    // Where the log goes (defaults to <data folder>/analytics.jsonl).
    void SetLogPath(const std::string& path);
    std::string LogPath() const;
    // Waits for running checks (shutdown, tests).
    void Join();

private:
    AnalyticsSdk();
    void Append(const std::string& line);

    mutable std::mutex m_Mutex;
    std::string m_Path;
    DependencyStatus m_Result = DependencyStatus::Available;
    int m_LatencyMs = 50;
    std::vector<std::thread> m_Threads;
};
