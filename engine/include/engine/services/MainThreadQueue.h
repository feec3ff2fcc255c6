#pragma once
// Hands work from a service's thread to the engine's main thread: any thread
// posts, the main thread drains once a frame and runs the work in the order
// posted. Shared through a pointer, so a poster never outlives it.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before the call (work posted while it runs waits
    // for the next drain); the number run.
    std::size_t Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Work;
};
