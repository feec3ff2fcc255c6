/*
 * Lets a function pause at a co_await and continue later from the same point. Calling such a
 * function creates its promise and returns a move-only Routine owning the suspended frame; the
 * body starts only when the handle is resumed. Every co_await passes through an await_transform
 * overload of the promise, whose fields hold the wait. Release gives up the handle, and with it
 * the duty to destroy the frame.
 */
#pragma once
// Routines: C++20 coroutines owned by a component, resumed once per frame by
// the engine after the frame hooks.
//
//   Routine Blink() {
//       co_await WaitSeconds{0.5f};   // game time (stops while paused)
//       co_await WaitRealSeconds{1};  // unscaled time
//       co_await NextFrame{};
//       co_await WaitUntil{[&] { return ready; }};
//       co_await OtherRoutine();      // runs it and waits for its end
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

class Component;

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};

using RoutineHandle = std::uint64_t;

// Held by shared_ptr, so whoever keeps a copy can still read done after the coroutine frame is
// destroyed.
struct RoutineState {
    bool done = false;
};

class Routine {
public:
    struct promise_type {
        enum class Wait { None, GameTime, RealTime, Frame, Until, Child };
        Wait wait = Wait::None;
        double resumeAt = 0.0;
        long long frame = 0;
        std::function<bool()> predicate;
        std::shared_ptr<RoutineState> child;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame allocated until destroy() is called; if it freed
        // itself, the destroy() in ~Routine would hit a dead handle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { state->done = true; }
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitUntil w);
        struct ChildAwaiter {
            promise_type* parent;
            Routine* child;
            std::shared_ptr<RoutineState> childState;
            bool await_ready();
            void await_suspend(std::coroutine_handle<>) {}
            void await_resume() {}
        };
        // The pointer to the temporary stays valid because the temporary lives in the awaiting
        // coroutine's frame until the co_await expression ends.
        ChildAwaiter await_transform(Routine&& r) { return ChildAwaiter{this, &r, nullptr}; }
        ChildAwaiter await_transform(Routine& r) { return ChildAwaiter{this, &r, nullptr}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        // Without this test, self-assignment would destroy the frame and then keep its dangling
        // handle.
        if (this != &o) {
            if (m_Handle) m_Handle.destroy();
            m_Handle = o.m_Handle;
            o.m_Handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (m_Handle) m_Handle.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = m_Handle;
        // Clearing the member stops ~Routine from destroying the frame; a second call returns a
        // null handle.
        m_Handle = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(m_Handle); }

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle;
};
