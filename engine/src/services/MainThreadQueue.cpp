/*
 * Carries work from other threads to the one that calls Drain. The list is swapped out under the
 * lock and run without it, so work may post more, which waits for the next Drain.
 */
#include "engine/services/MainThreadQueue.h"

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_Mutex);
    m_Work.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> running;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Work.empty()) return 0;
        running.swap(m_Work);
    }
    for (auto& work : running)
        if (work) work();
    return running.size();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(m_Mutex);
    return m_Work.size();
}
