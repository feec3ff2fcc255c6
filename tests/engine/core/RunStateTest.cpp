// What belongs to one run of the game (the engine): its clock, its content
// store and its class-wide values. A later or nested engine starts fresh and
// the outer one finds its own again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/RunLocal.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

namespace {
struct Counter {
    static inline RunLocal<int> m_Count{5};
    static inline RunLocal<std::string> m_Name;
};
}  // namespace

TEST(RunState, EachEngineHasItsOwnClockContentAndClassWideValues) {
    TestEngine outer;
    Counter::m_Count = 7;
    Counter::m_Name = "outer";
    Time::SetTimeScale(0.5f);
    outer.Frames(10);
    const double outerTime = Time::time();
    Assets::SetContentDir("/nowhere/outer");
    {
        TestEngine inner;
        EXPECT_EQ(Counter::m_Count.Get(), 5) << "starts from the initial value";
        EXPECT_TRUE(Counter::m_Name->empty());
        EXPECT_EQ(Time::time(), 0.0);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(Assets::ContentDir(), Assets::DefaultContentDir());
        Counter::m_Count += 1;
        inner.Frames(3);
        EXPECT_EQ(Counter::m_Count.Get(), 6);
        EXPECT_EQ(Time::frameCount(), 3);
    }
    EXPECT_EQ(Counter::m_Count.Get(), 7);
    EXPECT_EQ(Counter::m_Name.Get(), "outer");
    EXPECT_EQ(Time::time(), outerTime);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Assets::ContentDir(), "/nowhere/outer");

    outer.Restart();
    EXPECT_EQ(Counter::m_Count.Get(), 5) << "a new run forgets the last one's values";
    EXPECT_EQ(Time::frameCount(), 0);
}

TEST(RunState, NegativeTimeScaleCountsAsPaused) {
    TestEngine te;
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    te.Frames(5);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_GT(Time::unscaledTime(), 0.0);
}
