// Smooth paths: lengths in distance units, positions along them, nearest points.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Points run from +x towards +z, and the first is not repeated at the end, so the ring closes only
// on a looped path. Circle(1, 4) gives about (1, 0, 0), (0, 0, 1), (-1, 0, 0) and (0, 0, -1).
std::vector<Vec3> Circle(float r, int n, Vec3 centre = Vec3(0.0f)) {
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * i / n;
        points.push_back(centre + Vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
    }
    return points;
}

TEST(SmoothPath, AStraightPathIsAsLongAsItsLineAndPositionsAreDistances) {
    TestEngine te;
    // Uneven spacing: a curve through it must still not overshoot.
    SmoothPath* path = MakePath(te, {{0, 1, 0}, {2, 1, 0}, {9, 1, 0}, {10, 1, 0}});
    EXPECT_NEAR(path->PathLength(), 10.0f, 1e-4f);
    // Within a table step the curve's pace varies a little: a millimetre at most here.
    for (float d : {0.0f, 0.5f, 2.0f, 3.7f, 9.99f, 10.0f})
        EXPECT_NEAR(math::Distance(path->EvaluatePosition(d), Vec3(d, 1, 0)), 0.0f, 2e-3f) << d;
    // Sideways error is held 200 times tighter than error along the line: the pace may vary a
    // little, but the curve must not leave the line.
    for (float d : {0.0f, 3.7f, 10.0f})
        EXPECT_NEAR(path->EvaluatePosition(d).z, 0.0f, 1e-5f) << "on the line";
    // Comparing with kRight checks the length as well as the direction, so the tangent has to be a
    // unit vector.
    EXPECT_NEAR(math::Distance(path->EvaluateTangent(5.0f), kRight), 0.0f, 1e-4f);
}

TEST(SmoothPath, ACircleThroughEnoughWayPointsComesWithinATenthOfAPercentOfItsCircumference) {
    for (float r : {1.0f, 5.0f, 40.0f})
        for (int n : {12, 16, 32}) {
            SCOPED_TRACE(testing::Message() << "r " << r << ", " << n << " way-points");
            TestEngine te;
            SmoothPath* path = MakePath(te, Circle(r, n, Vec3(3, 2, -1)), true);
            const float circumference = 2.0f * kPi * r;
            // Straight chords would not pass: 12 of them measure 24 sin(15°) r = 6.212 r against
            // 6.283 r, about 1.1 percent short. The length has to be that of the curve.
            EXPECT_NEAR(path->PathLength(), circumference, circumference * 1e-3f);
            // And the curve stays on the circle in between.
            for (float share : {0.03f, 0.31f, 0.77f}) {
                Vec3 p = path->EvaluatePosition(share * path->PathLength());
                EXPECT_NEAR(math::Distance(p, Vec3(3, 2, -1)), r, r * 2e-3f);
            }
        }
}

TEST(SmoothPath, EqualStepsAlongThePathAreEqualDistances) {
    TestEngine te;
    SmoothPath* path = MakePath(te, {{0, 0, 0}, {4, 0, 1}, {5, 0, 6}, {1, 0, 9}, {-3, 0, 8}});
    const float step = 0.25f;
    // Measures straight distance, which is slightly shorter than the curve between the two points;
    // the small step keeps that difference inside the tolerance.
    for (float d = 0.0f; d + step <= path->PathLength(); d += step)
        EXPECT_NEAR(math::Distance(path->EvaluatePosition(d), path->EvaluatePosition(d + step)), step, 2e-3f)
            << d;
}

TEST(SmoothPath, PositionsPastTheEndsClampOrWrap) {
    TestEngine te;
    SmoothPath* open = MakePath(te, {{0, 0, 0}, {10, 0, 0}});
    SmoothPath* loop = MakePath(te, Circle(2.0f, 16), true);
    const float l = loop->PathLength();
    struct Case {
        SmoothPath* path;
        float in, out;
    };
    const Case cases[] = {
        {open, -3.0f, 0.0f},     {open, 4.0f, 4.0f},     {open, 12.0f, 10.0f},
        {loop, -1.0f, l - 1.0f}, {loop, l + 2.0f, 2.0f}, {loop, 3.0f * l + 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.path->StandardizePosition(c.in), c.out, 1e-3f) << c.in;
    // A NaN fails every ordered comparison and could slip through a clamp, so it has to come out
    // as the start of the path.
    EXPECT_EQ(open->StandardizePosition(std::nanf("")), 0.0f);
}

TEST(SmoothPath, FollowsItsObjectsPose) {
    TestEngine te;
    SmoothPath* path = MakePath(te, {{0, 0, 0}, {5, 0, 0}});
    // The length is read once before the object moves, so a path that held on to this first result
    // would fail the checks below.
    EXPECT_NEAR(path->PathLength(), 5.0f, 1e-4f);
    path->transform().SetPosition(Vec3(0, 0, 10));
    path->transform().SetRotation(math::Euler(0, 90, 0));  // +x turns to -z
    path->transform().SetLocalScale(Vec3(2.0f));
    EXPECT_NEAR(path->PathLength(), 10.0f, 1e-4f) << "distances are world distances";
    // The far end (5, 0, 0) is scaled to (10, 0, 0), turned to (0, 0, -10) and moved by 10 in z,
    // which puts it on the origin.
    EXPECT_NEAR(math::Distance(path->EvaluatePosition(10.0f), Vec3(0, 0, 0)), 0.0f, 1e-3f);
    path->m_Waypoints.push_back({5, 0, 5});
    // The new point is 5 local units from the last, 10 in the world, so the path is at least about
    // 20 long.
    EXPECT_GT(path->PathLength(), 19.0f) << "a way-point added in code counts at once";
}

TEST(SmoothPath, DegeneratePathsStayFinite) {
    TestEngine te;
    SmoothPath* none = MakePath(te, {});
    SmoothPath* one = MakePath(te, {{1, 2, 3}});
    // Doubled points make stretches of zero length at both ends, where normalizing a direction
    // would divide by zero.
    SmoothPath* repeated = MakePath(te, {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}});
    none->transform().SetPosition(Vec3(7, 0, 0));
    EXPECT_EQ(none->PathLength(), 0.0f);
    // Without way-points the path stands for its object's own position, whatever distance is asked
    // for.
    EXPECT_TRUE(SameBits(none->EvaluatePosition(3.0f), Vec3(7, 0, 0)));
    EXPECT_TRUE(SameBits(one->EvaluatePosition(3.0f), Vec3(1, 2, 3)));
    EXPECT_EQ(one->FindClosestPosition(Vec3(9, 9, 9)), 0.0f);
    EXPECT_NEAR(repeated->PathLength(), 4.0f, 1e-3f);
    for (float d : {0.0f, 1.0f, 2.0f, 4.0f}) {
        Vec3 p = repeated->EvaluatePosition(d);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << d;
        Vec3 t = repeated->EvaluateTangent(d);
        EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.z)) << d;
    }
}

TEST(SmoothPath, FindsTheNearestPointAsADenseSearchDoes) {
    TestEngine te;
    SmoothPath* path = MakePath(te, {{0, 0, 0}, {10, 0, 0}, {12, 0, 6}, {6, 0, 10}, {0, 3, 12}});
    const float length = path->PathLength();
    for (Vec3 target : {Vec3(5, 2, 1), Vec3(13, 0, 3), Vec3(-4, 0, -4), Vec3(7, 5, 7), Vec3(0, 3, 20)}) {
        float bestSq = 1e30f;
        for (float d = 0.0f; d <= length; d += 0.002f)
            bestSq = std::min(bestSq, math::SqrMagnitude(path->EvaluatePosition(d) - target));
        // Compares how far the target is, not the position along the path, since two places can be
        // equally near. The dense search steps by 0.002, so it passes within about 0.001 of the
        // true nearest point.
        const float found = path->FindClosestPosition(target);
        EXPECT_NEAR(math::Distance(path->EvaluatePosition(found), target), std::sqrt(bestSq), 2e-3f)
            << target.x << " " << target.y << " " << target.z;
    }
}

TEST(SmoothPath, ASearchRangeKeepsToTheStretchAroundThePosition) {
    TestEngine te;
    // A hairpin: the way back passes two units beside the way out.
    SmoothPath* path = MakePath(te, {{0, 0, 0}, {20, 0, 0}, {20, 0, 2}, {0, 0, 2}});
    const Vec3 target(5, 0, 1.2f);  // nearer to the way back
    const float anywhere = path->FindClosestPosition(target);
    // The way out and the turn take at least 20 + 2 units, so a position past 22 lies on the way
    // back. The target is 0.8 from that side and 1.2 from the other.
    EXPECT_GT(anywhere, 22.0f) << "the whole path: the way back";
    // Searches positions 1 to 9 only, which leaves the nearer way back out of reach.
    const float nearby = path->FindClosestPosition(target, 5.0f, 4.0f);
    EXPECT_GT(nearby, 3.0f);
    EXPECT_LT(nearby, 7.0f) << "within 4 of position 5: the way out";
    EXPECT_LT(path->EvaluatePosition(nearby).z, 0.6f);
}

TEST(SmoothPath, SearchRangeWrapsRoundALoop) {
    TestEngine te;
    SmoothPath* loop = MakePath(te, Circle(5.0f, 24), true);
    const float l = loop->PathLength();
    // Just past the seam, searched from just before it.
    Vec3 target = loop->EvaluatePosition(0.4f) * 1.1f;
    // The search covers l - 2.5 to l + 1.5, and the part past l continues from 0, so 0.4 is
    // inside. Scaling the target by 1.1 moves it straight out from the centre, which leaves its
    // nearest point unchanged.
    EXPECT_NEAR(loop->FindClosestPosition(target, l - 0.5f, 2.0f), 0.4f, 0.02f);
}
}  // namespace
