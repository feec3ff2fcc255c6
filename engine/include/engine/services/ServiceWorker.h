#pragma once
// The thread a service stand-in works and raises its events on, as a phone
// SDK does on a thread of its own. Tasks run one at a time in the order they
// fall due (in the order posted when due together). Destroying the worker
// drops what has not started and waits for the task that runs.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class ServiceWorker {
public:
    ServiceWorker();
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    void Post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Waits until every task posted so far (and what they posted in turn)
    // has run; false if that took longer than `limit` (tests).
    bool WaitIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    bool OnWorkerThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    void Run();

    using Clock = std::chrono::steady_clock;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> m_Tasks;
    std::uint64_t m_Sequence = 0;
    bool m_Running = false;  // a task is running now
    bool m_Stop = false;
    std::thread m_Thread;
};
