// A virtual camera's body (offset follow, tracked dolly) and aim.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "engine/platform/Screen.h"

namespace {
// Sets the screen size for one scope and puts 1280 by 720 back on exit, since Screen holds one
// size for everybody and a changed one would reach the next test. It does not remember the size it
// replaced, so scopes must not be nested: the inner one would end with 1280 by 720, not the outer
// size.
struct ScreenSize {
    ScreenSize(int w, int h) { Screen::SetSize(w, h); }
    ~ScreenSize() { Screen::SetSize(1280, 720); }
};

// Where the rendering camera shows a world point, as shares of the screen.
Vec2 Seen(Camera* cam, const Vec3& world) {
    // The pixel position is divided by the size Screen has now, so call this while the ScreenSize
    // the camera was tested with is still in scope.
    Vec3 p = cam->WorldToScreenPoint(world);
    return Vec2(p.x / Screen::width, p.y / Screen::height);
}

enum class Body { Offset, Dolly };

// A camera following a target that jumps 10 units at time 0: the gap left
// after one second at each frame rate.
float GapAfterOneSecond(Body body, int fps) {
    // Each call builds its own engine, so no smoothing state passes from one frame rate or body to
    // the next.
    TestEngine te;
    GameObject* target = MakeObject(te, "Target");
    GameObject* go = MakeObject(te, "Cam");
    auto* vc = go->AddComponent<VirtualCamera>();
    vc->SetFollow(&target->transform);
    vc->followOffset = Vec3(0, 2, -5);
    vc->followSmoothing = 3.0f;
    if (body == Body::Dolly) {
        // The track runs along x well past both places the target takes, so the nearest track
        // point is never cut off at an end and the whole gap lies in x.
        SmoothPath* path = MakePath(te, {{-50, 0, 0}, {50, 0, 0}});
        auto* dolly = go->AddComponent<TrackedDolly>();
        dolly->m_Path = path;
        dolly->autoDolly = true;
        dolly->smoothing = 3.0f;
    }
    const float dt = 1.0f / static_cast<float>(fps);
    // The first frame places the camera without smoothing. The jump below is then the only gap
    // left to close.
    te.Frames(1, dt);
    const float start = go->transform.position().x;
    target->transform.SetPosition(Vec3(10, 0, 0));
    // As many frames as the rate, each 1/fps long, make one second at every rate.
    te.Frames(fps, dt);
    // The camera has to travel 10 units from start, so the gap is 10 less the way already gone.
    // Starting at 0 and standing at 9.502 leaves 0.498.
    return 10.0f + start - go->transform.position().x;
}

TEST(VirtualCamera, FollowSmoothingConvergesAlikeAt30And60And120Fps) {
    for (Body body : {Body::Offset, Body::Dolly}) {
        SCOPED_TRACE(body == Body::Offset ? "offset follow" : "tracked dolly");
        // With rate 3 this is 10 * 0.0498, about 0.498 units.
        const float expected = 10.0f * std::exp(-3.0f);  // e^(-rate t) of the gap is left
        // Moving a plain rate * dt share each frame would fail here: at 30 fps that leaves 10 *
        // 0.9^30, about 0.424, and at 120 fps about 0.479. Only an exponential share gives one
        // result for all three rates.
        for (int fps : {30, 60, 120})
            EXPECT_NEAR(GapAfterOneSecond(body, fps), expected, 1e-3f) << fps << " fps";
    }
}

TEST(VirtualCamera, IsPlacedWithoutSmoothingWhenItStartsAndWhenSwitchedOnAgain) {
    TestEngine te;
    GameObject* target = MakeObject(te, "Target", Vec3(4, 0, 4));
    // The camera begins 44 units away in x from where the follow offset wants it, so easing could
    // not get it there in one frame.
    VirtualCamera* vc = MakeStill(te, "Cam", 10, Vec3(-40, 0, 0));
    vc->SetFollow(&target->transform);
    // At this rate a frame of 1/60 s closes under 1 percent of the gap, which makes an eased move
    // easy to tell from an immediate one.
    vc->followSmoothing = 0.5f;  // slow
    vc->followOffset = Vec3(0, 3, -6);
    te.Frames(1);
    EXPECT_NEAR(math::Distance(vc->transform().position(), Vec3(4, 3, -2)), 0.0f, 0.05f)
        << "in place at once";
    // The target moves while the camera is off. Coming back on must count as a new start, not as
    // easing from the old place at x = 4.
    vc->gameObject()->SetActive(false);
    target->transform.SetPosition(Vec3(20, 0, 0));
    te.Frames(2);
    vc->gameObject()->SetActive(true);
    te.Frames(1);
    // Compared bit for bit: target (20, 0, 0) plus offset (0, 3, -6), with no eased remainder at
    // all.
    EXPECT_TRUE(SameBits(vc->transform().position(), Vec3(20, 3, -6)));
    target->transform.SetPosition(Vec3(30, 0, 0));
    te.Frames(1);
    // One eased frame covers about 0.08 of the 10 units, so x is near 20.08. Placing it without
    // smoothing again would give 30.
    EXPECT_LT(vc->transform().position().x, 21.0f) << "then eases";
}

TEST(VirtualCamera, KeepsTheLookAtTargetAtItsScreenPoint) {
    struct Case {
        int w, h;
        Vec2 screen;
        Vec3 camera;
    };
    // The cases mix three aspect ratios with off-centre points and cameras above, below and beyond
    // the target, so a mix-up of the horizontal and vertical field of view or of a sign shows up.
    const Case cases[] = {
        {1280, 720, {0.5f, 0.5f}, {0, 5, -10}},   {1280, 720, {0.3f, 0.65f}, {0, 5, -10}},
        {1280, 720, {0.8f, 0.2f}, {3, -2, -6}},   {1600, 1200, {0.5f, 0.4f}, {-4, 6, -8}},
        {2340, 1080, {0.25f, 0.6f}, {1, 1, -12}}, {2340, 1080, {0.7f, 0.45f}, {8, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.screen.x << ", " << c.screen.y);
        // Declared before the engine, so the size is set before the camera exists and is put back
        // only after the engine is gone.
        ScreenSize size(c.w, c.h);
        TestEngine te;
        Rendering r = MakeRenderingCamera(te);
        GameObject* target = MakeObject(te, "Target", Vec3(2, 1, 3));
        VirtualCamera* vc = MakeStill(te, "Cam", 10, c.camera);
        vc->SetLookAt(&target->transform);
        vc->lookAtOffset = Vec3(0, 0.5f, 0);
        vc->screenPosition = c.screen;
        vc->fieldOfView = 50.0f;
        te.Frames(1);
        // The aimed point is the target plus lookAtOffset: (2, 1, 3) + (0, 0.5, 0).
        Vec2 seen = Seen(r.camera, Vec3(2, 1.5f, 3));
        EXPECT_NEAR(seen.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(seen.y, c.screen.y, 1e-3f);
        // A camera tilted sideways could also show the point at the right place, so roll is
        // checked on its own.
        EXPECT_NEAR(r.camera->transform().eulerAngles().z, 0.0f, 1e-2f) << "no roll";
    }
}

TEST(VirtualCamera, TurnsOnlyOnceTheTargetLeavesTheDeadZone) {
    TestEngine te;
    Rendering r = MakeRenderingCamera(te);
    GameObject* target = MakeObject(te, "Target", Vec3(0, 0, 0));
    VirtualCamera* vc = MakeStill(te, "Cam", 10, Vec3(0, 3, -10));
    vc->SetLookAt(&target->transform);
    // The zone's full size in shares of the screen, centred on the aim point: 0.5 +/- 0.2 gives
    // 0.3 to 0.7 across, and 0.5 +/- 0.15 gives 0.35 to 0.65 up and down.
    vc->deadZone = Vec2(0.4f, 0.3f);
    te.Frames(1);
    const Quat start = vc->transform().rotation();
    target->transform.SetPosition(Vec3(1.5f, 0.5f, 0));  // still inside
    te.Frames(3);
    EXPECT_TRUE(SameBits(vc->transform().rotation(), start)) << "inside the dead zone nothing turns";
    target->transform.SetPosition(Vec3(9, 0, 0));  // far right
    // The camera turns just far enough to bring the target back to the nearest edge, not to the
    // centre. One frame is enough because aimSmoothing is left at its default.
    te.Frames(1);
    Vec2 seen = Seen(r.camera, Vec3(9, 0, 0));
    EXPECT_NEAR(seen.x, 0.7f, 1e-3f) << "held on the zone's right edge";
    EXPECT_GT(seen.y, 0.35f);
    EXPECT_LT(seen.y, 0.65f);
}

TEST(VirtualCamera, AimSmoothingTurnsPartWayEachFrame) {
    TestEngine te;
    GameObject* target = MakeObject(te, "Target", Vec3(0, 0, 0));
    VirtualCamera* vc = MakeStill(te, "Cam", 10, Vec3(0, 0, -10));
    vc->SetLookAt(&target->transform);
    // Rate 2 over half a second leaves e^-1 of the angle, so about 63 percent of the 45 degrees is
    // turned, or 28.4.
    vc->aimSmoothing = 2.0f;
    te.Frames(1);
    target->transform.SetPosition(Vec3(10, 0, 0));  // 45 degrees to the right
    te.Frames(30);                                  // half a second
    // The target started straight ahead, so the angle from the forward direction is the whole turn
    // made since.
    const float turned = math::Angle(vc->transform().rotation(), math::LookRotation(kForward));
    EXPECT_NEAR(turned, 45.0f * (1.0f - std::exp(-1.0f)), 0.3f);
}

TEST(VirtualCamera, LooksAheadOfAMovingTargetButNotAfterATeleport) {
    TestEngine te;
    Rendering r = MakeRenderingCamera(te);
    GameObject* target = MakeObject(te, "Target", Vec3(0, 0, 0));
    VirtualCamera* vc = MakeStill(te, "Cam", 10, Vec3(0, 4, -10));
    vc->SetFollow(&target->transform);
    vc->followOffset = Vec3(0, 4, -10);
    // Without follow smoothing the camera keeps its exact offset from the target, so only the
    // look-ahead can move the target on the screen.
    vc->followSmoothing = 0.0f;
    vc->SetLookAt(&target->transform);
    vc->lookAhead = 0.5f;
    vc->lookAheadSmoothing = 0.0f;
    // A power of two keeps every position in the run exact in a float, so the speed taken from two
    // frames carries no rounding noise.
    const float dt = 1.0f / 64.0f;
    te.Frames(1, dt);
    // Running right at 4 units a second, and climbing: looks 2 units ahead,
    // at the same height.
    for (int i = 1; i <= 40; ++i) {
        target->transform.SetPosition(Vec3(4.0f * dt * i, 1.0f * dt * i, 0));
        te.Frames(1, dt);
    }
    const Vec3 at = target->transform.position();
    // 4 units a second for 0.5 s leads by 2 units. The climb of 1 unit a second would add 0.5 in
    // height, and that must be left out.
    Vec2 ahead = Seen(r.camera, at + Vec3(2, 0, 0));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-3f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-3f);
    // A teleport is not a run: no throw of the aim across the level.
    target->transform.SetPosition(at + Vec3(200, 0, 0));
    // Taken as speed, 200 units in 1/64 s is 12800 a second and would throw the aim 6400 units
    // ahead. The target must be in the middle instead.
    te.Frames(1, dt);
    Vec2 seen = Seen(r.camera, target->transform.position());
    EXPECT_NEAR(seen.x, 0.5f, 1e-3f);
}

TEST(VirtualCamera, WithoutTargetsItStaysAsPlaced) {
    TestEngine te;
    VirtualCamera* vc = MakeStill(te, "Cam", 10, Vec3(1, 2, 3), Vec3(1, 0, 1));
    const Quat placed = vc->transform().rotation();
    te.Frames(5);
    // State is what is read here, so the placed pose has to come through it unchanged after
    // several frames without follow or look-at.
    EXPECT_TRUE(SameBits(vc->State().position, Vec3(1, 2, 3)));
    EXPECT_NEAR(math::Angle(vc->State().rotation, placed), 0.0f, 1e-4f);
}

// ---- tracked dolly ---------------------------------------------------------

struct DollyRig {
    // The engine must stay the first member: target is made from it by its initialiser, and
    // members are initialised in the order they are declared.
    TestEngine te;
    GameObject* target = MakeObject(te, "Target");
    SmoothPath* path;
    VirtualCamera* vc;
    TrackedDolly* dolly;
    explicit DollyRig(std::vector<Vec3> points, bool looped = false) {
        path = MakePath(te, std::move(points), looped);
        GameObject* go = MakeObject(te, "Cam");
        vc = go->AddComponent<VirtualCamera>();
        vc->SetFollow(&target->transform);
        // The dolly sits on the same object as the virtual camera, which supplies the follow
        // target the automatic position needs.
        dolly = go->AddComponent<TrackedDolly>();
        dolly->m_Path = path;
        dolly->autoDolly = true;
    }
};

TEST(TrackedDolly, AutomaticPositionIsThePathPointNearestTheFollowTarget) {
    DollyRig rig({{0, 0, 0}, {10, 0, 0}, {14, 0, 8}, {10, 0, 16}});
    // The targets lie beside, above and below the track and beyond its ends. The rig is reused, so
    // each one also has to be reached in a single frame from the last position.
    for (Vec3 at : {Vec3(3, 5, 2), Vec3(12, 0, 1), Vec3(20, 1, 9), Vec3(-5, 0, 0), Vec3(9, -2, 17)}) {
        rig.target->transform.SetPosition(at);
        rig.te.Frames(1);
        float bestSq = 1e30f;
        // A scan of the whole path in steps of 0.002 gives the reference. Distances are compared
        // rather than positions, because two track points can be almost equally near.
        for (float d = 0.0f; d <= rig.path->PathLength(); d += 0.002f)
            bestSq = std::min(bestSq, math::SqrMagnitude(rig.path->EvaluatePosition(d) - at));
        EXPECT_NEAR(math::Distance(rig.vc->transform().position(), at), std::sqrt(bestSq), 2e-3f);
        EXPECT_TRUE(
            SameBits(rig.vc->transform().position(), rig.path->EvaluatePosition(rig.dolly->m_PathPosition)))
            << "the camera stands at its path position";
    }
}

TEST(TrackedDolly, StraightTrackPositionIsTheDistanceAlongIt) {
    DollyRig rig({{0, 0, 0}, {20, 0, 0}});
    rig.target->transform.SetPosition(Vec3(3, 5, 2));
    rig.te.Frames(1);
    // The target's height and z do not count: (3, 5, 2) drops onto the track at x = 3, and the
    // position is in units of length, not a share of the 20.
    EXPECT_NEAR(rig.dolly->m_PathPosition, 3.0f, 1e-3f);
}

TEST(TrackedDolly, PathOffsetIsInThePathsFrame) {
    // Along +x: right is -z, up is +y, along is +x.
    DollyRig rig({{0, 0, 0}, {20, 0, 0}});
    // With autoDolly off the hand-set position is kept, so only the offset is tested.
    rig.dolly->autoDolly = false;
    rig.dolly->m_PathPosition = 10.0f;
    // From (10, 0, 0): 2 to the right is z - 2, 3 up is y + 3, and -4 along is x - 4, giving (6,
    // 3, -2).
    rig.dolly->m_PathOffset = Vec3(2, 3, -4);
    rig.te.Frames(1);
    EXPECT_NEAR(math::Distance(rig.vc->transform().position(), Vec3(6, 3, -2)), 0.0f, 1e-3f);
    // Along +z the right is +x.
    DollyRig turned({{0, 0, 0}, {0, 0, 20}});
    turned.dolly->autoDolly = false;
    turned.dolly->m_PathPosition = 5.0f;
    turned.dolly->m_PathOffset = Vec3(1.5f, 0, 0);
    turned.te.Frames(1);
    EXPECT_NEAR(math::Distance(turned.vc->transform().position(), Vec3(1.5f, 0, 5)), 0.0f, 1e-3f);
    // Climbing, the frame stays level: up is straight up, back is level.
    DollyRig climbing({{0, 0, 0}, {0, 10, 20}});
    climbing.dolly->autoDolly = false;
    climbing.dolly->m_PathPosition = 5.0f * std::sqrt(5.0f);  // half way: (0, 5, 10)
    // From (0, 5, 10) this gives (1, 8, 6). Going back 4 along the slope instead of on the level
    // would also lower the camera by about 1.8.
    climbing.dolly->m_PathOffset = Vec3(1, 3, -4);
    climbing.te.Frames(1);
    EXPECT_NEAR(math::Distance(climbing.vc->transform().position(), Vec3(1, 8, 6)), 0.0f, 1e-3f);
}

TEST(TrackedDolly, AutoDollyOffsetLeadsAlongThePath) {
    DollyRig rig({{0, 0, 0}, {20, 0, 0}});
    // Added to the nearest position: 9 - 4 = 5. For the second target 1 - 4 = -3, which an open
    // path holds at 0.
    rig.dolly->autoDollyOffset = -4.0f;
    rig.target->transform.SetPosition(Vec3(9, 0, 3));
    rig.te.Frames(1);
    EXPECT_NEAR(rig.dolly->m_PathPosition, 5.0f, 1e-3f);
    rig.target->transform.SetPosition(Vec3(1, 0, 3));
    rig.te.Frames(1);
    EXPECT_NEAR(rig.dolly->m_PathPosition, 0.0f, 1e-4f) << "not past the start";
}

TEST(TrackedDolly, SmoothingOnALoopGoesTheShortWayRound) {
    std::vector<Vec3> circle;
    // The last point stops one step short of the first. The looped path closes that gap itself,
    // and a repeated point would make a piece of no length.
    for (int i = 0; i < 24; ++i) {
        float a = 2.0f * 3.14159265f * i / 24;
        circle.push_back(Vec3(10 * std::cos(a), 0, 10 * std::sin(a)));
    }
    DollyRig rig(circle, true);
    rig.dolly->smoothing = 4.0f;
    const float l = rig.path->PathLength();
    // Pushing a circle point outward from the centre by 1.2 leaves it the nearest point, so the
    // wanted path position is known: l - 1.
    rig.target->transform.SetPosition(rig.path->EvaluatePosition(l - 1.0f) * 1.2f);
    rig.te.Frames(1);
    EXPECT_NEAR(rig.dolly->m_PathPosition, l - 1.0f, 0.02f);
    rig.target->transform.SetPosition(rig.path->EvaluatePosition(1.0f) * 1.2f);
    // From l - 1 to 1 is 2 units over the seam but about 61 the other way. One frame at rate 4
    // covers roughly 0.13 units, so either side of the seam is accepted but a step backwards is
    // not.
    rig.te.Frames(1);
    const float p = rig.dolly->m_PathPosition;
    EXPECT_TRUE(p > l - 1.0f || p < 1.0f) << "moved forward over the seam, got " << p;
    // Two more seconds leave e^-8 of the gap, far below the tolerance.
    rig.te.Frames(120);
    EXPECT_NEAR(rig.dolly->m_PathPosition, 1.0f, 0.02f);
}

TEST(TrackedDolly, WithoutAPathTheCameraStaysPut) {
    DollyRig rig({{0, 0, 0}, {20, 0, 0}});
    rig.dolly->m_Path = nullptr;
    // The follow target is still set, so this also shows that the plain offset follow does not
    // take over when the dolly has no path.
    rig.vc->transform().SetPosition(Vec3(4, 4, 4));
    rig.te.Frames(2);
    EXPECT_TRUE(SameBits(rig.vc->transform().position(), Vec3(4, 4, 4)));
}
}  // namespace
