/*
 * Runs component coroutines across frames. Start takes the coroutine from a Routine and
 * StartHandle runs it at once to its first wait. Each co_await stores a wait kind, its data and
 * the current frame number in the promise; Resume tests these and continues the routines that are
 * ready. Stopping or ending marks an entry finished, and Prune later destroys the coroutine frames
 * of marked entries that are not executing.
 */
#include "RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

// ---- the coroutine promise -------------------------------------------------

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends alone; the frame goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine failed: ") + e.what(), owner);
    } catch (...) {
        Log::Error("a routine failed", owner);
    }
    // A parent awaiting this routine polls this flag, so a failed child still lets the parent go
    // on.
    state->done = true;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::GameTime;
    resumeAt = Time::time() + w.seconds;
    frame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = Wait::RealTime;
    resumeAt = Time::unscaledTime() + w.seconds;
    frame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    frame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.predicate);
    frame = Time::frameCount();
    return {};
}

bool Routine::promise_type::ChildAwaiter::await_ready() {
    if (!child->Valid()) return true;
    Routine::Handle h = child->Release();
    // Taken before the start, since StartHandle may destroy h, and the parent needs the flag after
    // the child's frame is gone.
    childState = h.promise().state;
    Engine::Get().Routines().StartHandle(parent->owner, h);
    if (childState->done) return true;
    parent->wait = Wait::Child;
    parent->child = childState;
    parent->frame = Time::frameCount();
    return false;
}

// ---- the scheduler ---------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& r : m_Routines)
        if (r->handle) r->handle.destroy();
    m_Routines.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    return StartHandle(owner, routine.Release());
}

// Owns h from here on in every case: a refused start destroys it and returns 0, which is no
// routine's id since ids begin at 1.
RoutineHandle RoutineScheduler::StartHandle(Component* owner, Routine::Handle h) {
    if (!owner || !owner->IsAlive() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("a routine cannot start on an inactive or destroyed object", owner);
        h.destroy();
        return 0;
    }
    auto r = std::make_unique<Running>();
    r->id = ++m_Next;
    r->owner = owner;
    r->ownerLife = owner->Life();
    r->handle = h;
    h.promise().owner = owner;
    // The list may grow and move its pointers while the routine runs and starts others; the
    // Running itself stays put on the heap.
    Running* raw = r.get();
    m_Routines.push_back(std::move(r));
    // Runs at once up to its first wait.
    raw->running = true;
    raw->handle.resume();
    raw->running = false;
    if (raw->handle.done()) raw->finished = true;
    return raw->id;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& r : m_Routines)
        if (r->id == handle) r->finished = true;
}

void RoutineScheduler::StopOwnedBy(Component* owner) {
    for (auto& r : m_Routines)
        if (r->owner == owner) r->finished = true;
}

std::size_t RoutineScheduler::RunningCount() const {
    std::size_t n = 0;
    for (auto& r : m_Routines) n += r->finished ? 0 : 1;
    return n;
}

void RoutineScheduler::Resume() {
    const long long frameNow = Time::frameCount();
    // Routines started during this pass are added past n and have already run to their first wait.
    std::size_t n = m_Routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running* r = m_Routines[i].get();
        if (r->finished || r->running) continue;
        auto life = r->ownerLife.lock();
        // Life is tested first, as owner may point to freed memory once the token is gone. An
        // inactive object ends the routine for good; activating it again does not bring it back.
        if (!life || !life->alive || r->owner->IsDestroying() || !r->owner->gameObject()->activeInHierarchy()) {
            r->finished = true;
            continue;
        }
        auto& p = r->handle.promise();
        if (p.frame >= frameNow) continue;  // every wait lasts at least until the next frame
        bool ready = false;
        switch (p.wait) {
            case Routine::promise_type::Wait::None:
            case Routine::promise_type::Wait::Frame: ready = true; break;
            // With a start at 2.0 and a wait of 0.5, the first frame at 2.5 or later is ready; the
            // 1e-9 absorbs rounding in that sum.
            case Routine::promise_type::Wait::GameTime: ready = Time::time() >= p.resumeAt - 1e-9; break;
            case Routine::promise_type::Wait::RealTime: ready = Time::unscaledTime() >= p.resumeAt - 1e-9; break;
            case Routine::promise_type::Wait::Until: ready = !p.predicate || p.predicate(); break;
            // A child sits after its parent in the list, so one that ends in frame 10's pass wakes
            // the parent in frame 11.
            case Routine::promise_type::Wait::Child: ready = !p.child || p.child->done; break;
        }
        if (!ready) continue;
        // Cleared before the resume, because the routine's next co_await writes a new wait into
        // the same promise.
        p.wait = Routine::promise_type::Wait::None;
        p.predicate = nullptr;
        p.child.reset();
        r->running = true;
        r->handle.resume();
        r->running = false;
        if (r->handle.done()) r->finished = true;
    }
    Prune();
}

void RoutineScheduler::Prune() {
    std::erase_if(m_Routines, [](const std::unique_ptr<Running>& r) {
        if (!r->finished || r->running) return false;
        if (r->handle) r->handle.destroy();
        return true;
    });
}
