// Routines: every kind of wait, nesting, and the ways a routine ends early.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

namespace {
// Has no behaviour of its own; it serves as the owner that routines are started on.
struct Host : Component {};

// Counts coroutine frames still alive: a routine that ends early must free its frame.
int g_LiveFrames = 0;
// Lives as a local inside a coroutine body, so its destructor runs when the body finishes and also
// when a suspended frame is destroyed early.
struct FrameGuard {
    FrameGuard() { ++g_LiveFrames; }
    ~FrameGuard() { --g_LiveFrames; }
};

// Writes the frame number after each wait, so a start before frame 1 with a count of 3 gives 1, 2,
// 3. The vector is held by reference and must outlive the routine.
Routine Steps(std::vector<long long>& marks, int count) {
    FrameGuard guard;
    for (int i = 0; i < count; ++i) {
        co_await NextFrame{};
        marks.push_back(Time::frameCount());
    }
}

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        g_LiveFrames = 0;
        host = te->CreateObject("H")->AddComponent<Host>();
    }
    TestEngine te;
    Host* host = nullptr;
};
}  // namespace

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
    bool before = false, after = false;
    // State comes in through parameters, not captures. The lambda is a temporary that dies at the
    // end of this statement, while the coroutine runs on; captures would dangle after the first
    // wait, but reference parameters are kept in the coroutine's own frame.
    host->StartRoutine([](bool& b, bool& a) -> Routine {
        b = true;
        co_await NextFrame{};
        a = true;
    }(before, after));
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    te.Frames(1);
    EXPECT_TRUE(after);
    EXPECT_EQ(te->RunningRoutineCount(), 0u);
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    std::vector<long long> marks;
    host->StartRoutine(Steps(marks, 3));
    // Two frames more than the three steps need, to show that a finished routine is not resumed
    // again.
    te.Frames(5);
    EXPECT_EQ(marks, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(g_LiveFrames, 0);
}

TEST_F(Routines, WaitSecondsUsesGameTimeAndHoldsWhilePaused) {
    // The negative start value means "not finished yet"; the routine overwrites it with a time
    // that is never negative.
    double doneAt = -1.0;
    host->StartRoutine([](double& at) -> Routine {
        co_await WaitSeconds{0.25f};
        at = Time::unscaledTime();
    }(doneAt));
    Time::SetTimeScale(0.0f);
    te.Frames(60);  // a second of real time, none of game time
    EXPECT_LT(doneAt, 0.0);
    Time::SetTimeScale(0.5f);
    te.Frames(29);  // 0.2417 s of game time
    EXPECT_LT(doneAt, 0.0);
    // Now 31 frames at half speed have passed: 31 / 60 * 0.5 = 0.258 s, beyond the 0.25 s wait.
    // Frame 30 would land exactly on 0.25, where rounding could decide the result, so the checks
    // sit on either side of it.
    te.Frames(2);
    EXPECT_GT(doneAt, 0.0);
    Time::SetTimeScale(1.0f);
}

TEST_F(Routines, WaitRealSecondsRunsWhilePaused) {
    bool done = false;
    host->StartRoutine([](bool& d) -> Routine {
        co_await WaitRealSeconds{0.25f};
        d = true;
    }(done));
    Time::SetTimeScale(0.0f);
    te.Frames(14);  // 0.233 s
    EXPECT_FALSE(done);
    // 16 / 60 = 0.267 s. As above, frame 15 would hit 0.25 s exactly, so the test steps over it.
    te.Frames(2);
    EXPECT_TRUE(done);
    Time::SetTimeScale(1.0f);
}

TEST_F(Routines, WaitUntilResumesTheFrameThePredicateHolds) {
    bool ready = false;
    long long resumedAt = -1;
    host->StartRoutine([](bool& r, long long& at) -> Routine {
        co_await WaitUntil{[&r] { return r; }};
        at = Time::frameCount();
    }(ready, resumedAt));
    te.Frames(4);
    EXPECT_EQ(resumedAt, -1);
    // Changed between frames, so the predicate is first seen to hold in frame 5, and the routine
    // must resume in that same frame.
    ready = true;
    te.Frames(1);
    EXPECT_EQ(resumedAt, 5);
}

TEST_F(Routines, AwaitingARoutineWaitsForItsEnd) {
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l) -> Routine {
        l.push_back("child start");
        co_await NextFrame{};
        co_await NextFrame{};
        l.push_back("child end " + std::to_string(Time::frameCount()));
    };
    auto instant = [](std::vector<std::string>& l) -> Routine {
        l.push_back("instant");
        co_return;
    };
    // The two lambdas are passed by value, so the parent's coroutine frame holds its own copies
    // for as long as it may call them.
    host->StartRoutine([](std::vector<std::string>& l, auto child, auto instant) -> Routine {
        co_await instant(l);
        l.push_back("after instant");
        co_await child(l);
        l.push_back("parent resumed " + std::to_string(Time::frameCount()));
    }(log, child, instant));
    // No frame has run yet. A routine that ends without waiting lets its parent go on at once, so
    // StartRoutine gets as far as the child's first wait.
    ASSERT_EQ(log, (std::vector<std::string>{"instant", "after instant", "child start"}));
    te.Frames(5);
    ASSERT_EQ(log.size(), 5u);
    // The child started before frame 1 and waits twice, so it ends in frame 2.
    EXPECT_EQ(log[3], "child end 2");
    // The parent picks up after the child, at the latest one frame later.
    int resumed = std::stoi(log[4].substr(std::string("parent resumed ").size()));
    EXPECT_GE(resumed, 2);
    EXPECT_LE(resumed, 3);
    EXPECT_EQ(te->RunningRoutineCount(), 0u);
}

TEST_F(Routines, EndWithoutEffectWhenTheOwnerGoes) {
    struct Case {
        const char* what;
        std::function<void(TestEngine&, Host*)> end;
    };
    const Case cases[] = {
        {"owner object destroyed", [](TestEngine&, Host* h) { Destroy(h->gameObject()); }},
        {"owner component destroyed", [](TestEngine&, Host* h) { Destroy(h); }},
        {"object deactivated", [](TestEngine&, Host* h) { h->gameObject()->SetActive(false); }},
        {"object deactivated and back", [](TestEngine&, Host* h) {
             // Deactivating must end the routines on the spot. If that were left to a check in the
             // next frame, the object would be active again by then and the routines would carry
             // on.
             h->gameObject()->SetActive(false);
             h->gameObject()->SetActive(true);
         }},
        {"parent deactivated", [](TestEngine& t, Host* h) {
             GameObject* p = t->CreateObject("Parent");
             // The host itself stays switched on; it becomes inactive only through its new parent,
             // and that has to end its routines as well.
             h->transform().SetParent(&p->transform);
             p->SetActive(false);
         }},
        {"StopAllRoutines", [](TestEngine&, Host* h) { h->StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate engine for each case, so one case's destroyed or deactivated objects cannot
        // affect the next.
        TestEngine local;
        g_LiveFrames = 0;
        Host* h = local->CreateObject("H")->AddComponent<Host>();
        std::vector<long long> marks;
        h->StartRoutine(Steps(marks, 100));
        // Two routines write to the same vector, so two frames give four marks, and a case that
        // ends just one of them is caught.
        h->StartRoutine(Steps(marks, 100));
        local.Frames(2);
        ASSERT_EQ(marks.size(), 4u);
        c.end(local, h);
        local.Frames(5);
        EXPECT_EQ(marks.size(), 4u) << "code after the wait never runs";
        EXPECT_EQ(local->RunningRoutineCount(), 0u);
        EXPECT_EQ(g_LiveFrames, 0) << "the coroutine frames are freed";
    }
}

TEST_F(Routines, StopRoutineEndsOnlyThatOne) {
    std::vector<long long> a, b;
    RoutineHandle ha = host->StartRoutine(Steps(a, 10));
    host->StartRoutine(Steps(b, 10));
    te.Frames(1);
    // Handle a has one mark by now. The two further frames add marks to b only, leaving a at 1 and
    // b at 3.
    host->StopRoutine(ha);
    te.Frames(2);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 3u);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    LogCapture log;
    // Stops the expected warning from being echoed; the capture still counts it.
    Log::SetEcho(false);
    host->gameObject()->SetActive(false);
    std::vector<long long> marks;
    // Zero is the handle of a routine that was refused.
    EXPECT_EQ(host->StartRoutine(Steps(marks, 3)), 0u);
    Log::SetEcho(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(g_LiveFrames, 0);
    // A refused routine is dropped, not kept for later, so activating the object again must not
    // start it.
    host->gameObject()->SetActive(true);
    te.Frames(3);
    EXPECT_TRUE(marks.empty());
}
