#pragma once
// Multicast event: listeners are called in the order added; raising an event
// with no listeners does nothing. Listeners added while raising run next time.
#include <cstddef>
#include <functional>
#include <vector>

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = std::size_t;

    Handle AddListener(Listener fn) {
        m_Listeners.push_back({++m_NextId, std::move(fn)});
        return m_NextId;
    }
    void RemoveListener(Handle h) {
        for (auto& l : m_Listeners)
            if (l.id == h) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : m_Listeners) l.fn = nullptr;
    }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& l : m_Listeners) n += l.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++m_Depth;
        std::size_t n = m_Listeners.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Copy: a listener may remove itself while running.
            auto fn = m_Listeners[i].fn;
            if (fn) fn(args...);
        }
        if (--m_Depth == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    void Compact() {
        std::erase_if(m_Listeners, [](const Entry& e) { return !e.fn; });
    }
    struct Entry {
        Handle id;
        Listener fn;
    };
    std::vector<Entry> m_Listeners;
    Handle m_NextId = 0;
    int m_Depth = 0;
};

// A parameterless action stored and invoked later.
using Callback = std::function<void()>;
