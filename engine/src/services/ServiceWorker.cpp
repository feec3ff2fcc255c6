/*
 * Runs posted tasks one at a time on its own thread, ordered by due time and then by a sequence
 * number, so equal times keep their posting order. Destruction drops the waiting tasks but lets
 * the running one finish.
 */
#include "engine/services/ServiceWorker.h"

// Run uses the other members at once, so they must be declared before m_Thread.
ServiceWorker::ServiceWorker() : m_Thread([this] { Run(); }) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
        m_Tasks.clear();
    }
    m_Wake.notify_all();
    m_Idle.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
}

void ServiceWorker::Post(std::function<void()> task, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stop) return;
        m_Tasks.emplace(std::make_pair(Clock::now() + delay, m_Sequence++), std::move(task));
    }
    m_Wake.notify_all();
}

bool ServiceWorker::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_Mutex);
    // Delayed tasks count as work too, and m_Running covers the one already taken from the map.
    // False means the limit passed first.
    return m_Idle.wait_for(lock, limit, [this] { return m_Stop || (m_Tasks.empty() && !m_Running); });
}

void ServiceWorker::Run() {
    std::unique_lock lock(m_Mutex);
    while (!m_Stop) {
        if (m_Tasks.empty()) {
            m_Idle.notify_all();
            m_Wake.wait(lock, [this] { return m_Stop || !m_Tasks.empty(); });
            continue;
        }
        auto due = m_Tasks.begin()->first.first;
        if (Clock::now() < due) {
            // A Post wakes this early, and the loop then looks again for the earliest task.
            m_Wake.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(m_Tasks.begin()->second);
        m_Tasks.erase(m_Tasks.begin());
        m_Running = true;
        // Unlocked so that a task may itself call Post.
        lock.unlock();
        if (task) task();
        task = nullptr;  // whatever it holds goes here, off the lock
        lock.lock();
        m_Running = false;
    }
    m_Idle.notify_all();
}
