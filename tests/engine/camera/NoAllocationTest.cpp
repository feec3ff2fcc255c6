// The rig's frame work allocates nothing: every allocation of the program is
// counted while the camera system runs its late frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CameraTestSupport.h"

// The replacements below pair malloc with free themselves; GCC, seeing a
// new-expression inlined next to free, would call that a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_Counting{false};
std::atomic<long> g_Allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_Counting.load(std::memory_order_relaxed)) g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    te.Frames(2);

    CameraSystem* system = CameraSystem::Current();
    g_Allocations = 0;
    g_Counting = true;
    for (int i = 0; i < 200; ++i) {
        player->transform.SetPosition(Vec3(std::sin(i * 0.05f) * 4.0f, 1.0f, i * 0.1f));
        if (i == 50) other->priority = 20;  // a blend...
        if (i == 120) other->priority = 1;  // ...and back
        system->LateFrame();
    }
    g_Counting = false;
    EXPECT_EQ(g_Allocations.load(), 0);
    EXPECT_EQ(r.brain->ActiveVirtualCamera(), vc);
}
}  // namespace
