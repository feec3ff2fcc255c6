// The brain's choice of the live camera and its blends.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"

namespace {
// dt of 1/64 s keeps the blend clock exact in binary.
constexpr float kDt = 1.0f / 64.0f;

// The lists are applied from top to bottom, each to the state the one before it left. Numbers in
// the later lists and in expected are indexes into priorities, and an expected of -1 stands for no
// live camera. With priorities {10, 10}, moveToTop {1} and cycled {0}, camera 1 goes to the top,
// then camera 0 comes back on above it, so 0 is expected.
struct ChoiceCase {
    const char* name;
    std::vector<int> priorities;  // cameras switched on in this order
    std::vector<int> moveToTop;   // then moved to the top, in this order
    std::vector<int> cycled;      // then switched off and on again, in this order
    std::vector<int> off;         // then left off
    int expected;
};

TEST(CameraBrain, ChoosesHighestPriorityThenMostRecentlyActivated) {
    const ChoiceCase cases[] = {
        {"highest priority wins", {5, 20, 10}, {}, {}, {}, 1},
        {"equal priorities: the last switched on", {10, 10, 10}, {}, {}, {}, 2},
        {"moved to the top of its priority", {10, 10, 10}, {0}, {}, {}, 0},
        {"the last move wins", {10, 10, 10}, {2, 0}, {}, {}, 0},
        {"the top of a lower priority stays below", {10, 20}, {0}, {}, {}, 1},
        {"switching on again counts as activation", {10, 10}, {}, {0}, {}, 0},
        {"a camera that is off is never live", {30, 10}, {}, {}, {0}, 1},
        {"an activation after a move wins", {10, 10}, {1}, {0}, {}, 0},
        {"none on: nothing live", {10}, {}, {}, {0}, -1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine te;
        Rendering r = MakeRenderingCamera(te);
        std::vector<VirtualCamera*> cams;
        // Camera i stands at x = i, so the position check further down can tell which camera is
        // shown.
        for (std::size_t i = 0; i < c.priorities.size(); ++i)
            cams.push_back(MakeStill(te, "Cam" + std::to_string(i), c.priorities[i], Vec3(float(i), 1, 0)));
        for (int i : c.moveToTop) cams[i]->MoveToTopOfPrioritySubqueue();
        for (int i : c.cycled) {
            cams[i]->gameObject()->SetActive(false);
            cams[i]->gameObject()->SetActive(true);
        }
        for (int i : c.off) cams[i]->SetEnabled(false);
        VirtualCamera* expected = c.expected < 0 ? nullptr : cams[c.expected];
        // Asked before a frame has run: the system's choice must already be right here, while the
        // brain takes it over only in the frame that follows.
        EXPECT_EQ(CameraSystem::Current()->LiveCamera(), expected);
        te.Frames(1);
        EXPECT_EQ(r.brain->ActiveVirtualCamera(), expected);
        if (expected) {
            // Exact equality holds because the first picture is a cut; a blend would leave the
            // camera somewhere between two positions.
            EXPECT_TRUE(SameBits(r.camera->transform().position(), expected->State().position));
        }
    }
}

TEST(CameraBrain, ShowsTheLiveCameraFromTheFirstFrameAndCarriesItsLens) {
    TestEngine te;
    Rendering r = MakeRenderingCamera(te);
    VirtualCamera* vc = MakeStill(te, "Cam", 10, Vec3(3, 4, -5), Vec3(0, -1, 2));
    vc->fieldOfView = 42.0f;
    te.Frames(1);
    EXPECT_TRUE(SameBits(r.camera->transform().position(), Vec3(3, 4, -5)));
    EXPECT_NEAR(math::Angle(r.camera->transform().rotation(), math::LookRotation(Vec3(0, -1, 2))), 0.0f,
                1e-3f);
    EXPECT_EQ(r.camera->fieldOfView, 42.0f);
    EXPECT_FALSE(r.brain->IsBlending()) << "the first picture is a cut";
}

TEST(CameraBrain, WithNoVirtualCameraTheCameraStaysWhereItIs) {
    TestEngine te;
    Rendering r = MakeRenderingCamera(te);
    r.camera->transform().SetPosition(Vec3(1, 2, 3));
    te.Frames(3);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), nullptr);
    EXPECT_TRUE(SameBits(r.camera->transform().position(), Vec3(1, 2, 3)));
}

// The member order matters: te must be built before the rendering camera and the two virtual
// cameras that are made in it. A is live at first with 10 against B's 5.
struct BlendRig {
    TestEngine te;
    Rendering r = MakeRenderingCamera(te);
    VirtualCamera* a = MakeStill(te, "A", 10, Vec3(0, 2, -10), Vec3(0, 0, 1));
    VirtualCamera* b = MakeStill(te, "B", 5, Vec3(8, 6, 2), Vec3(-1, -0.5f, 0));
    explicit BlendRig(CameraBlendStyle style, float time = 1.0f) {
        r.brain->blendStyle = style;
        r.brain->blendTime = time;
        // Lets the brain settle on A. The first picture is a cut, so a switch made before it would
        // not blend.
        te.Frames(2, kDt);
    }
    // Makes B live; the frame that sees the change still shows A.
    void SwitchToB() {
        b->priority = 20;
        te.Frames(1, kDt);
    }
    Vec3 Shown() const { return r.camera->transform().position(); }
};

TEST(CameraBrain, BlendWeightsFollowTheEasing) {
    struct Case {
        CameraBlendStyle style;
        float quarter, half, threeQuarters;
    };
    // With t as the share of the time gone, the rows are 3t² - 2t³, t, t² and 1 - (1 - t)². At t =
    // 0.25 the first gives 0.1875 - 0.03125 = 0.15625 and the last 1 - 0.5625 = 0.4375.
    const Case cases[] = {
        {CameraBlendStyle::EaseInOut, 0.15625f, 0.5f, 0.84375f},
        {CameraBlendStyle::Linear, 0.25f, 0.5f, 0.75f},
        {CameraBlendStyle::EaseIn, 0.0625f, 0.25f, 0.5625f},
        {CameraBlendStyle::EaseOut, 0.4375f, 0.75f, 0.9375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        BlendRig rig(c.style);
        const Vec3 from = rig.a->State().position, to = rig.b->State().position;
        rig.SwitchToB();
        EXPECT_TRUE(rig.r.brain->IsBlending());
        EXPECT_EQ(rig.r.brain->ActiveVirtualCamera(), rig.b) << "the target of the blend counts as live";
        EXPECT_TRUE(SameBits(rig.Shown(), from)) << "weight 0 on the frame of the switch";
        // The passes add up: the blend clock stands at 0.25, 0.5 and 0.75 s of a one-second blend,
        // so it is still running at each check.
        for (float w : {c.quarter, c.half, c.threeQuarters}) {
            rig.te.Frames(16, kDt);  // a quarter of the blend
            EXPECT_FLOAT_EQ(rig.r.brain->BlendWeight(), w);
            Vec3 expected = from + (to - from) * w;
            EXPECT_NEAR(math::Distance(rig.Shown(), expected), 0.0f, 1e-4f);
        }
    }
}

TEST(CameraBrain, BlendEndsExactlyOnTheNewCamera) {
    BlendRig rig(CameraBlendStyle::EaseInOut, 0.5f);
    rig.SwitchToB();
    // Half a second is 32 frames of 1/64 s. After 31 the clock is at 0.484 s and the blend still
    // runs; the next frame lands on 0.5 exactly, which works only because kDt has no rounding
    // error.
    rig.te.Frames(31, kDt);
    EXPECT_TRUE(rig.r.brain->IsBlending());
    rig.te.Frames(1, kDt);
    EXPECT_FALSE(rig.r.brain->IsBlending());
    EXPECT_TRUE(SameBits(rig.Shown(), rig.b->State().position));
    // The comparison has no tolerance, so the state's rotation is normalized first; a length off
    // by one last bit would otherwise fail it.
    EXPECT_TRUE(SameBits(rig.r.camera->transform().rotation(), glm::normalize(rig.b->State().rotation)));
    EXPECT_EQ(rig.r.brain->BlendWeight(), 1.0f);
}

TEST(CameraBrain, CutStyleAndZeroTimeSwitchAtOnce) {
    // Either setting alone must suppress the blend: Cut with a full second of blend time, and an
    // easing style with no time.
    for (auto [style, time] :
         {std::pair{CameraBlendStyle::Cut, 1.0f}, std::pair{CameraBlendStyle::EaseInOut, 0.0f}}) {
        BlendRig rig(style, time);
        rig.SwitchToB();
        EXPECT_FALSE(rig.r.brain->IsBlending());
        EXPECT_TRUE(SameBits(rig.Shown(), rig.b->State().position));
    }
}

TEST(CameraBrain, AChangeDuringABlendStartsFromThePictureShown) {
    BlendRig rig(CameraBlendStyle::Linear);
    // Priority 1 keeps C below both A and B until it is raised to 30 in the middle of their blend.
    VirtualCamera* c = MakeStill(rig.te, "C", 1, Vec3(-9, 1, 9));
    rig.SwitchToB();
    rig.te.Frames(20, kDt);
    const Vec3 shown = rig.Shown();
    c->priority = 30;
    rig.te.Frames(1, kDt);
    EXPECT_TRUE(SameBits(rig.Shown(), shown)) << "no jump when the blend is interrupted";
    rig.te.Frames(32, kDt);
    // The new blend runs from the interrupted picture, not from A or B. Its weight is 0 on the
    // frame of the change, and 32 frames later it is 32/64 = 0.5.
    Vec3 expected = shown + (c->State().position - shown) * 0.5f;
    EXPECT_NEAR(math::Distance(rig.Shown(), expected), 0.0f, 1e-4f) << "half way from that picture to C";
}

TEST(CameraBrain, BlendFollowsAnOutgoingCameraThatKeepsMovingUntilItIsSwitchedOff) {
    BlendRig rig(CameraBlendStyle::Linear);
    rig.SwitchToB();
    rig.te.Frames(16, kDt);
    // A moves on while it blends out; the picture moves with it.
    rig.a->transform().SetPosition(Vec3(0, 2, -20));
    rig.te.Frames(16, kDt);
    // 32 frames have passed since the switch, so the weight is 0.5, applied to A's new position.
    // Half way from (0, 2, -20) to (8, 6, 2) is (4, 4, -9).
    Vec3 expected = Vec3(0, 2, -20) + (rig.b->State().position - Vec3(0, 2, -20)) * 0.5f;
    EXPECT_NEAR(math::Distance(rig.Shown(), expected), 0.0f, 1e-4f);
    // Switched off, it is held at its last pose: no jump.
    rig.a->gameObject()->SetActive(false);
    const Vec3 before = rig.Shown();
    rig.te.Frames(1, kDt);
    // One frame moves the weight by 1/64, and A and B are about 23.7 apart, so an even step is
    // about 0.37. A larger move means the outgoing pose was lost.
    EXPECT_LT(math::Distance(rig.Shown(), before), 0.5f);
    // With the 33 frames already run this passes the 64 of the blend, so the picture must rest on
    // B.
    rig.te.Frames(40, kDt);
    EXPECT_TRUE(SameBits(rig.Shown(), rig.b->State().position));
}

TEST(CameraBrain, TheLiveCameraDestroyedMidBlendHandsOverSmoothly) {
    BlendRig rig(CameraBlendStyle::Linear);
    rig.SwitchToB();
    rig.te.Frames(16, kDt);
    const Vec3 shown = rig.Shown();
    Destroy(rig.b->gameObject());
    rig.te.Frames(1, kDt);  // destroyed at the end of this frame
    // The first frame without B, in which the brain has to choose A again.
    rig.te.Frames(1, kDt);
    EXPECT_EQ(rig.r.brain->ActiveVirtualCamera(), rig.a);
    // A step of the first blend is about 15 / 64 = 0.23, within the bound. A cut to A would move
    // the picture by about a quarter of the way between the cameras, some 3.7 units.
    EXPECT_LT(math::Distance(rig.Shown(), shown), 0.5f) << "blends back to A from where it was";
}
}  // namespace
