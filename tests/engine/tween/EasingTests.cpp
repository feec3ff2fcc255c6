// The easing curves at both ends and at points along the way.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.h"

namespace {
constexpr TweenMethod kAll[] = {TweenMethod::Linear,    TweenMethod::EaseIn,   TweenMethod::EaseOut,
                                TweenMethod::EaseInOut, TweenMethod::BounceIn, TweenMethod::BounceOut};
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtExactlyOne) {
    for (TweenMethod m : kAll) {
        SCOPED_TRACE(static_cast<int>(m));
        EXPECT_EQ(easing::Ease(m, 0.0f), 0.0f);
        EXPECT_EQ(easing::Ease(m, 1.0f), 1.0f);
        // Outside the run: held at the ends.
        EXPECT_EQ(easing::Ease(m, -0.5f), 0.0f);
        EXPECT_EQ(easing::Ease(m, 1.5f), 1.0f);
        EXPECT_EQ(easing::Ease(m, std::nanf("")), 0.0f);
    }
}

TEST(Easing, PointsAlongEachCurve) {
    struct Case {
        TweenMethod method;
        float at[3];  // values at 0.25, 0.5, 0.75
    } cases[] = {
        {TweenMethod::Linear, {0.25f, 0.5f, 0.75f}},
        // Quarter sine: slow start...
        {TweenMethod::EaseIn, {0.0761205f, 0.2928932f, 0.6173166f}},
        // ...slow end...
        {TweenMethod::EaseOut, {0.3826834f, 0.7071068f, 0.9238795f}},
        // ...both, symmetric about the middle.
        {TweenMethod::EaseInOut, {0.1464466f, 0.5f, 0.8535534f}},
        // A ball dropped onto 1: hops of 0.25, 0.0625 and 0.015625 before it rests.
        {TweenMethod::BounceOut, {0.47265625f, 0.765625f, 0.97265625f}},
        {TweenMethod::BounceIn, {0.02734375f, 0.234375f, 0.52734375f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        EXPECT_NEAR(easing::Ease(c.method, 0.25f), c.at[0], 1e-5f);
        EXPECT_NEAR(easing::Ease(c.method, 0.5f), c.at[1], 1e-5f);
        EXPECT_NEAR(easing::Ease(c.method, 0.75f), c.at[2], 1e-5f);
    }
}

TEST(Easing, TheBouncesTouchTheGroundBetweenHops) {
    // BounceOut reaches 1 at the end of each hop and dips between them.
    EXPECT_NEAR(easing::Ease(TweenMethod::BounceOut, 1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(easing::Ease(TweenMethod::BounceOut, 2.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(easing::Ease(TweenMethod::BounceOut, 2.5f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(easing::Ease(TweenMethod::BounceOut, 1.5f / 2.75f), 0.75f, 1e-5f);
    // BounceIn is its mirror: hops near the start, the long fall at the end.
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
        EXPECT_NEAR(easing::Ease(TweenMethod::BounceIn, t),
                    1.0f - easing::Ease(TweenMethod::BounceOut, 1.0f - t), 1e-6f);
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        for (TweenMethod m : {TweenMethod::BounceIn, TweenMethod::BounceOut}) {
            float v = easing::Ease(m, t);
            EXPECT_GE(v, 0.0f) << t;
            EXPECT_LE(v, 1.0f) << t;
        }
    }
}

TEST(Easing, SineCurvesRiseSteadily) {
    for (TweenMethod m :
         {TweenMethod::Linear, TweenMethod::EaseIn, TweenMethod::EaseOut, TweenMethod::EaseInOut}) {
        float last = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            float v = easing::Ease(m, i / 100.0f);
            EXPECT_GT(v, last) << static_cast<int>(m) << " at " << i;
            last = v;
        }
    }
}
