#pragma once
// Fixed-size single-producer / single-consumer ring. The producer (main
// thread) and the consumer (audio callback) never lock or allocate.
#include <atomic>
#include <cstddef>
#include <vector>

template <class T>
class SpscQueue {
public:
    // Holds capacity - 1 items at a time; capacity is rounded up to a power of two.
    explicit SpscQueue(std::size_t capacity) {
        std::size_t n = 2;
        while (n < capacity) n <<= 1;
        m_Items.resize(n);
        m_Mask = n - 1;
    }

    bool TryPush(const T& item) {
        const std::size_t head = m_Head.load(std::memory_order_relaxed);
        const std::size_t next = (head + 1) & m_Mask;
        if (next == m_Tail.load(std::memory_order_acquire)) return false;
        m_Items[head] = item;
        m_Head.store(next, std::memory_order_release);
        return true;
    }

    bool TryPop(T& item) {
        const std::size_t tail = m_Tail.load(std::memory_order_relaxed);
        if (tail == m_Head.load(std::memory_order_acquire)) return false;
        item = m_Items[tail];
        m_Tail.store((tail + 1) & m_Mask, std::memory_order_release);
        return true;
    }

    bool Empty() const {
        return m_Tail.load(std::memory_order_acquire) == m_Head.load(std::memory_order_acquire);
    }

private:
    std::vector<T> m_Items;
    std::size_t m_Mask = 0;
    alignas(64) std::atomic<std::size_t> m_Head{0};
    alignas(64) std::atomic<std::size_t> m_Tail{0};
};
