// The rig's frame work allocates nothing: every allocation of this thread is
// counted while the camera system runs its late frame.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "support/CountingAllocator.h"

namespace {
TEST(CameraSystem, AFrameOfTheRigAllocatesNothing) {
    TestEngine te;
    Rendering r = MakeRenderingCamera(te);
    GameObject* player = MakeObject(te, "Player");
    SmoothPath* path = MakePath(te, {{0, 0, -20}, {2, 0, 0}, {-1, 0, 15}, {0, 0, 30}});
    GameObject* dollyCam = MakeObject(te, "Dolly");
    auto* vc = dollyCam->AddComponent<VirtualCamera>();
    vc->SetFollow(&player->transform);
    vc->SetLookAt(&player->transform);
    vc->deadZone = Vec2(0.3f, 0.2f);
    vc->lookAhead = 0.4f;
    vc->aimSmoothing = 4.0f;
    auto* dolly = dollyCam->AddComponent<TrackedDolly>();
    dolly->m_Path = path;
    dolly->autoDolly = true;
    dolly->searchRange = 10.0f;
    dolly->smoothing = 5.0f;
    dolly->m_PathOffset = Vec3(0, 5, -8);
    VirtualCamera* other = MakeStill(te, "Other", 5, Vec3(10, 5, 0), Vec3(-1, -0.3f, 0));
    other->SetLookAt(&player->transform);
    // Frames run before the count begins, so storage set up on first use is not charged to the
    // loop.
    te.Frames(2);

    CameraSystem* system = CameraSystem::Current();
    AllocationCount count;
    for (int i = 0; i < 200; ++i) {
        // The player swings 4 units to each side while moving ahead 0.1 a step, so following,
        // aiming and the dolly's path search have new work each time.
        player->transform.SetPosition(Vec3(std::sin(i * 0.05f) * 4.0f, 1.0f, i * 0.1f));
        if (i == 50) other->priority = 20;  // a blend...
        if (i == 120) other->priority = 1;  // ...and back
        // Called directly instead of through te.Frames, which keeps allocations elsewhere in an
        // engine frame out of the count.
        system->LateFrame();
    }
    EXPECT_EQ(count.Count(), 0);
    // Shows that the second switch, back from Other, was really made during the counted loop.
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), vc);
}
}  // namespace
