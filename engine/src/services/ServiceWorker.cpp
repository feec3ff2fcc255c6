#include "engine/services/ServiceWorker.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// The web build has one thread: tasks run from the browser's event loop
// when they fall due, between frames, in the same order as on a thread.
#include <emscripten.h>

#include <set>

namespace {
// Workers alive now: a timer that fires after its worker went finds it gone.
std::set<const ServiceWorker*>& Live() {
    static std::set<const ServiceWorker*> live;
    return live;
}
}  // namespace

ServiceWorker::ServiceWorker() { Live().insert(this); }

ServiceWorker::~ServiceWorker() {
    Live().erase(this);
    m_Stop = true;
    m_Tasks.clear();
}

void ServiceWorker::Post(std::function<void()> task, std::chrono::milliseconds delay) {
    if (m_Stop) return;
    m_Tasks.emplace(std::make_pair(Clock::now() + delay, m_Sequence++), std::move(task));
    emscripten_async_call(
        [](void* worker) {
            if (Live().count(static_cast<const ServiceWorker*>(worker)))
                static_cast<ServiceWorker*>(worker)->Run();
        },
        this, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, delay.count())));
}

// Nothing can be waited for on the page's only thread: what is posted runs
// now, due or not (shutdown and tests), unless it takes longer than `limit`.
bool ServiceWorker::WaitIdle(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!m_Stop && !m_Running && !m_Tasks.empty() && Clock::now() < end) {
        std::function<void()> task = std::move(m_Tasks.begin()->second);
        m_Tasks.erase(m_Tasks.begin());
        m_Running = true;
        if (task) task();
        m_Running = false;
    }
    return m_Stop || m_Tasks.empty();
}

// The tasks due by now, in order (one that posts another without delay sees it run next time).
void ServiceWorker::Run() {
    if (m_Running) return;
    const auto now = Clock::now();
    while (!m_Stop && !m_Tasks.empty() && m_Tasks.begin()->first.first <= now) {
        std::function<void()> task = std::move(m_Tasks.begin()->second);
        m_Tasks.erase(m_Tasks.begin());
        m_Running = true;
        if (task) task();
        m_Running = false;
    }
    // A timer that came early leaves its task for another.
    if (!m_Stop && !m_Tasks.empty() && m_Tasks.begin()->first.first > now) {
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_Tasks.begin()->first.first - now);
        emscripten_async_call(
            [](void* worker) {
                if (Live().count(static_cast<const ServiceWorker*>(worker)))
                    static_cast<ServiceWorker*>(worker)->Run();
            },
            this, static_cast<int>(wait.count()));
    }
}
#else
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
            m_Wake.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(m_Tasks.begin()->second);
        m_Tasks.erase(m_Tasks.begin());
        m_Running = true;
        lock.unlock();
        if (task) task();
        task = nullptr;  // whatever it holds goes here, off the lock
        lock.lock();
        m_Running = false;
    }
    m_Idle.notify_all();
}
#endif
