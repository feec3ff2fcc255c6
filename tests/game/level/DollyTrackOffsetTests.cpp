// DollyTrackOffset: the soft limit, the nearest point, and the sideways slide
// of the dolly's path offset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/SmoothPath.h"
#include "engine/camera/TrackedDolly.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/level/ClosestPointToLine.h"
#include "game/level/DollyTrackOffset.h"
#include "support/TestEngine.h"

namespace {
// dt of 1/64 s: the slide of 1 unit per second lands on exact values.
constexpr float kDt = 1.0f / 64.0f;

// The expected values follow soft + (hard - soft) * 0.2 * t * t, where t = (distance - soft) /
// (hard - soft), cut off at the hard limit. At t = 1 this gives only a fifth of the range, and the
// hard limit is met at t = sqrt(5). With soft equal to hard the range is zero, so the division by
// it has to be avoided.
TEST(DollyTrackOffset, SmoothLimitIsOneToOneThenEasesToTheHardLimit) {
    struct Case {
        float soft, hard, distance, expected;
    };
    const Case cases[] = {
        {2, 4, 0.0f, 0.0f},
        {2, 4, 1.5f, 1.5f},
        {2, 4, 2.0f, 2.0f},
        {2, 4, 3.0f, 2.1f},  // t = 0.5: 2 + 2 * 0.05
        {2, 4, 4.0f, 2.4f},  // at the hard limit's distance: soft + 0.2 (hard - soft)
        {2, 4, 2.0f + std::sqrt(5.0f) * 2.0f, 4.0f},  // reaches hard only here
        {2, 4, 7.0f, 4.0f},                           // t = 2.5: clamped
        {3, 3, 3.5f, 3.0f},                           // hard equal to soft: beyond soft is hard
        {3, 3, 100.0f, 3.0f},
    };
    for (const Case& c : cases) {
        // Needs no scene or game object, since the limit depends only on the two fields and the
        // distance.
        DollyTrackOffset d;
        d.m_MaxOffsetSoft = c.soft;
        d.m_MaxOffsetHard = c.hard;
        EXPECT_NEAR(d.SmoothLimit(c.distance), c.expected, 1e-5f)
            << "soft " << c.soft << " hard " << c.hard << " distance " << c.distance;
    }
}

TEST(DollyTrackOffset, ClosestPointOnLineSegmentClampsToTheEnds) {
    // The segment runs 4 units along x, so t is (p.x - 1) / 4. For example, x = 9 gives t = 2,
    // which is held at 1 and yields b.
    const Vec3 a(1, 0, 1), b(5, 0, 1);
    struct Case {
        Vec3 p, expected;
    };
    const Case cases[] = {
        {{3, 0, 4}, {3, 0, 1}},  // over the middle
        {{-2, 0, 3}, a},         // t < 0
        {{9, 0, -3}, b},         // t > 1
        {{1, 0, 7}, a},          // t == 0
        {{2, 5, 1}, {2, 0, 1}},  // off the line in height
    };
    for (const Case& c : cases) {
        // Both classes have a function of this name, and a change to one that is not made to the
        // other fails here.
        for (Vec3 got : {DollyTrackOffset::GetClosestPointOnLineSegment(a, b, c.p),
                         ClosestPointToLine::GetClosestPointOnLineSegment(a, b, c.p)})
            EXPECT_NEAR(math::Distance(got, c.expected), 0.0f, 1e-6f)
                << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

// A straight track along +z through x = 0; the camera rides it at path
// position 10, not moving on by itself; right of the track is +x.
struct TrackRig {
    TestEngine te;
    DollyTrackOffset* offset = nullptr;
    TrackedDolly* dolly = nullptr;
    GameObject* player = nullptr;
    explicit TrackRig(Json waypoints = Json::parse("[[0, 0, 0], [0, 0, 20]]")) {
        Json scene = Json::parse(R"({"objects": [
            {"name": "Track", "components": [{"type": "SmoothPath"}]},
            {"name": "Player", "position": [0, 0, 10]},
            {"name": "Cam", "components": [
                {"type": "VirtualCamera", "m_Follow": "Player"},
                {"type": "TrackedDolly", "m_Path": "Track", "m_PathPosition": 10, "m_PathOffset": [0, 3, -6]},
                {"type": "DollyTrackOffset", "m_Path": "Track", "m_Camera": "Cam", "m_Player": "Player",
                 "m_MaxOffsetSoft": 2, "m_MaxOffsetHard": 4}]}
        ]})");
        // Reached by position: the track must stay the first object, and SmoothPath its first
        // component.
        scene["objects"][0]["components"][0]["m_Waypoints"] = waypoints;
        te->RegisterScene("Track", scene);
        EXPECT_TRUE(te->LoadSceneNow("Track"));
        GameObject* cam = FindGameObject("Cam");
        offset = cam->GetComponent<DollyTrackOffset>();
        dolly = cam->GetComponent<TrackedDolly>();
        player = FindGameObject("Player");
    }
    // Turns seconds into whole frames of kDt, so 6 seconds become 384 frames.
    void Run(float seconds) { te.Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }
};

TEST(DollyTrackOffset, TargetFollowsTheSideAndSoftLimitOfThePlayersDistance) {
    struct Case {
        const char* name;
        Vec3 player;
        float target;
    };
    const Case cases[] = {
        {"1.5 to the right", {1.5f, 0, 10}, 1.5f},
        {"3 to the left", {-3, 0, 10}, -2.1f},
        {"7 to the right: clamped", {7, 0, 10}, 4.0f},
        {"height is ignored", {1.5f, 9, 10.5f}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackRig rig;
        rig.player->transform.SetPosition(c.player);
        // The slide covers 1 unit per second from 0, so the farthest target, 4, is reached with
        // two seconds to spare.
        rig.Run(6.0f);
        EXPECT_NEAR(rig.dolly->m_PathOffset.x, c.target, 1e-5f);
        // The distance is kept without a sign and before the limit: at x = 7 it reads 7 while the
        // offset stops at 4.
        EXPECT_NEAR(rig.offset->m_Distance, std::fabs(c.player.x), 1e-4f);
        EXPECT_EQ(rig.dolly->m_PathOffset.y, 3.0f) << "y and z are never touched";
        EXPECT_EQ(rig.dolly->m_PathOffset.z, -6.0f);
    }
}

TEST(DollyTrackOffset, APlayerOnTheChordGivesMinusZeroAndTheOffsetDriftsBack) {
    TrackRig rig;
    rig.dolly->m_PathOffset.x = 1.0f;
    rig.player->transform.SetPosition(Vec3(0, 2, 10));
    rig.te.Frames(1, kDt);
    EXPECT_EQ(rig.offset->m_Distance, 0.0f);
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 1.0f - kDt) << "back towards 0 at 1 unit per second";
    rig.Run(0.5f);
    // 33 frames have run by now, and 1 - 33/64 is 0.5 - 1/64. Sixty-fourths are exact in binary,
    // so plain equality works.
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 0.5f - kDt);
    rig.Run(1.0f);
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 0.0f);
    // -0 compares equal to 0, so the check above cannot tell them apart and the sign bit has to be
    // read.
    EXPECT_TRUE(std::signbit(rig.dolly->m_PathOffset.x)) << "the target on the chord is -0";
}

TEST(DollyTrackOffset, ATargetJumpingFromMinusTwoToPlusTwoTakesFourSeconds) {
    TrackRig rig;
    rig.player->transform.SetPosition(Vec3(-2, 0, 10));
    // The way to -2 takes 2 seconds, so the offset is at rest before the player jumps.
    rig.Run(3.0f);
    ASSERT_EQ(rig.dolly->m_PathOffset.x, -2.0f);
    rig.player->transform.SetPosition(Vec3(2, 0, 10));
    rig.Run(3.0f);
    // Three of the four units are done: -2 + 3 = 1.
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 1.0f);
    rig.Run(1.0f - kDt);
    // One frame short of four seconds the offset is 2 - 1/64.
    EXPECT_LT(rig.dolly->m_PathOffset.x, 2.0f);
    rig.Run(kDt);
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 2.0f) << "after 4 s, and it stops there exactly";
    rig.Run(1.0f);
    // A further second shows that it does not swing past the target.
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 2.0f);
}

TEST(DollyTrackOffset, MeasuresFromTheTrackPointsAroundTheCameraPosition) {
    TrackRig rig;
    // The track points lie this far behind and ahead of the camera's path position: 10 - 2 = 8 and
    // 10 + 2 = 12.
    rig.offset->m_Offset = 2.0f;
    rig.te.Frames(1, kDt);
    EXPECT_NEAR(math::Distance(rig.offset->m_PathPosition, Vec3(0, 0, 8)), 0.0f, 1e-3f);
    EXPECT_NEAR(math::Distance(rig.offset->m_PathPositionForward, Vec3(0, 0, 12)), 0.0f, 1e-3f);
    // A player level with the chord's end is measured to that end.
    rig.player->transform.SetPosition(Vec3(3, 0, 16));
    rig.te.Frames(1, kDt);
    EXPECT_NEAR(math::Distance(rig.offset->m_PlayerPositionOnLine, Vec3(0, 0, 12)), 0.0f, 1e-3f);
    // From (3, 0, 16) to the end at (0, 0, 12) is 3 across and 4 along, so the distance is 5 and
    // not the sideways 3.
    EXPECT_NEAR(rig.offset->m_Distance, 5.0f, 1e-3f);
}

TEST(DollyTrackOffset, AVerticalStretchLeavesTheOffsetAsItIs) {
    // Both track points fall on one spot in plan view: no sideways to measure.
    TrackRig rig(Json::parse("[[0, 0, 10], [0, 30, 10]]"));
    rig.dolly->m_PathOffset.x = 0.75f;
    rig.player->transform.SetPosition(Vec3(3, 0, 12));
    rig.te.Frames(10, kDt);
    // Exactly the old value: the offset does not even drift back towards 0, as it does for a
    // player on the chord.
    EXPECT_EQ(rig.dolly->m_PathOffset.x, 0.75f);
    // The chord has no length in plan view, and a division by that length would leave NaN or
    // infinity here.
    EXPECT_TRUE(std::isfinite(rig.offset->m_Distance));
}

TEST(DollyTrackOffset, MissingReferencesAreReportedOnceAndDoNothing) {
    TestEngine te;
    Json scene =
        Json::parse(R"({"objects": [{"name": "Lonely", "components": [{"type": "DollyTrackOffset"}]}]})");
    te->RegisterScene("Lonely", scene);
    ASSERT_TRUE(te->LoadSceneNow("Lonely"));
    // Starts after the load, so only errors from the three frames are counted.
    LogCapture log;
    te.Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
}  // namespace
