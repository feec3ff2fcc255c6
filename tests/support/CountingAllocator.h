#pragma once
// Counts heap allocations, for the tests and benchmarks that check a steady
// frame allocates nothing. Include it in exactly ONE source of a program: it
// replaces every form of the global operator new and delete (the plain,
// array, nothrow and aligned ones, so memory is never allocated by one
// library's operator and freed by another's).
//
//   AllocationCount count;   // counts this thread's allocations from here
//   ... engine.Tick(dt) ...
//   EXPECT_EQ(count.Count(), 0);
#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free themselves; GCC, seeing a
// new-expression inlined next to free, would call that a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace counting_allocator {
inline std::atomic<long long> g_Total{0};  // every thread's
inline thread_local long long t_Mine = 0;  // this thread's

inline void* Allocate(std::size_t n) {
    g_Total.fetch_add(1, std::memory_order_relaxed);
    ++t_Mine;
    return std::malloc(n ? n : 1);
}
inline void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_Total.fetch_add(1, std::memory_order_relaxed);
    ++t_Mine;
    std::size_t align = static_cast<std::size_t>(a);
    std::size_t size = (n + align - 1) / align * align;  // aligned_alloc wants a multiple
    return std::aligned_alloc(align, size ? size : align);
}
}  // namespace counting_allocator

// This thread's allocations since it was made.
class AllocationCount {
public:
    AllocationCount() : m_Start(counting_allocator::t_Mine) {}
    long long Count() const { return counting_allocator::t_Mine - m_Start; }
    void Restart() { m_Start = counting_allocator::t_Mine; }

private:
    long long m_Start;
};
// Every thread's allocations so far.
inline long long ProcessAllocations() { return counting_allocator::g_Total.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) {
    if (void* p = counting_allocator::Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counting_allocator::Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counting_allocator::Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = counting_allocator::AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counting_allocator::AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counting_allocator::AllocateAligned(n, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
