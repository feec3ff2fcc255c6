// Where particle systems end and where their memory goes: removal with the
// object or on its timer, the finish-and-destroy action, and the shared
// pool, which stops taking memory once warmed up.
#include "ParticleTestSupport.h"
#include "engine/core/SceneManager.h"
#include "support/CountingAllocator.h"

namespace {
// Steps particle systems at 60 frames a second and checks how many systems, particles and pool
// blocks are left at chosen times. The counts come from the one ParticleWorld, whose pool the
// systems share. Objects expected to vanish are held by Ref, which turns false once they are gone.
// The last two tests run a warm-up first and take their baseline only after it, so that order must
// stay.
constexpr float k60 = 1.0f / 60.0f;

// With a rate of 0 and no looping, the burst of 40 at time 0 is the only source, and the last
// particle is dead after 0.6 s.
Json Puff() {
    return {{"duration", 0.5},
            {"loop", false},
            {"rateOverTime", 0},
            {"bursts", {{{"time", 0}, {"count", 40}}}},
            {"startLifetime", {0.3, 0.6}},
            {"shape", "Sphere"}};
}
}  // namespace

TEST(ParticleLifetime, ASystemGoesWithItsObjectOnItsTimer) {
    TestEngine te;
    ParticleWorld* world = ParticleWorld::Get();
    ASSERT_NE(world, nullptr);
    // Lives of 5 s outlast the 2 s timer, so the object goes while its particles are alive and
    // their blocks must still come back. At 1.9 s about 1.9 * 40 = 76 have been born and none has
    // died.
    Json looping = {{"rateOverTime", 40}, {"startLifetime", 5}, {"loop", true}};
    ParticleSystem* s = MakeSystem(looping);
    Ref<GameObject> go = s->gameObject();
    Destroy(go.Get(), 2.0f);
    // The two checks sit 0.1 s, or six frames, either side of the timer, so rounding of frame
    // times cannot decide them.
    RunUntil(te, 1.9, k60);
    ASSERT_TRUE(go);
    EXPECT_GT(s->ParticleCount(), 50);
    EXPECT_EQ(world->SystemCount(), 1u);
    RunUntil(te, 2.1, k60);
    EXPECT_FALSE(go) << "removed after its timer";
    EXPECT_EQ(world->SystemCount(), 0u);
    EXPECT_EQ(world->Pool().BlocksInUse(), 0u) << "its particles went back to the pool";
}

TEST(ParticleLifetime, ASystemGoesWithItsParentAndWhenDisabled) {
    TestEngine te;
    ParticleWorld* world = ParticleWorld::Get();
    GameObject* parent = te->CreateObject("Parent");
    ParticleSystem* child =
        MakeSystem({{"rateOverTime", 40}, {"startLifetime", 5}}, Vec3(0.0f), "Child", &parent->transform);
    ParticleSystem* other = MakeSystem({{"rateOverTime", 40}, {"startLifetime", 5}});
    te.Frames(30, k60);
    EXPECT_GT(world->Pool().BlocksInUse(), 0u);
    other->gameObject()->SetActive(false);
    // Read with no frame in between: disabling clears the particles at once.
    EXPECT_EQ(other->ParticleCount(), 0) << "a disabled system shows nothing";
    Ref<ParticleSystem> ref = child;
    Destroy(parent);
    te.Frames(1, k60);
    EXPECT_FALSE(ref);
    // `other` still exists here, so zero also shows that a disabled system is not counted.
    EXPECT_EQ(world->SystemCount(), 0u);
    EXPECT_EQ(world->Pool().BlocksInUse(), 0u);
}

TEST(ParticleLifetime, TheDestroyActionRemovesTheObjectOnceTheLastParticleHasDied) {
    TestEngine te;
    Json fields = Puff();
    fields["stopAction"] = "Destroy";
    fields["duration"] = 0.2;  // emission is over long before the particles are
    // The burst at time 0 dies at 0.4 s, between the checks at 0.38 and 0.45. Removal at the end
    // of emission, 0.2 s, would fail the first one.
    fields["startLifetime"] = 0.4;
    Ref<GameObject> go = MakeSystem(fields)->gameObject();
    RunUntil(te, 0.38, k60);
    EXPECT_TRUE(go);
    RunUntil(te, 0.45, k60);
    EXPECT_FALSE(go);
    // Without it the object stays, finished.
    Ref<ParticleSystem> kept = MakeSystem(Puff());
    te.Frames(60, k60);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->IsPlaying());
}

TEST(ParticleLifetime, ThePoolStopsGrowingOnceWarmedUp) {
    TestEngine te;
    ParticlePool& pool = ParticleWorld::Get()->Pool();
    std::size_t growthsAfterWarmUp = 0, capacityAfterWarmUp = 0;
    // Rounds of a busy moment: ten puffs at once, then all gone again.
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 10; ++i) MakeSystem(Puff(), Vec3(float(i), 0.0f, 0.0f));
        // Two frames are about 0.03 s, far below the shortest life of 0.3 s, so all 10 * 40
        // particles are still there.
        te.Frames(2, k60);
        EXPECT_EQ(ParticleWorld::Get()->ParticleCount(), 400u) << "round " << round;
        // 47 frames in all make 0.78 s, past the longest life of 0.6 s.
        te.Frames(45, k60);
        EXPECT_EQ(ParticleWorld::Get()->ParticleCount(), 0u);
        EXPECT_EQ(pool.BlocksInUse(), 0u) << "every block came back, round " << round;
        // Puff sets no stop action, so the finished objects stay until they are destroyed here.
        for (ParticleSystem* s : FindObjectsOfType<ParticleSystem>()) Destroy(s->gameObject());
        te.Frames(1, k60);
        if (round == 0) {
            growthsAfterWarmUp = pool.Growths();
            capacityAfterWarmUp = pool.Capacity();
            EXPECT_GE(capacityAfterWarmUp, 400u);
        }
    }
    // The eleven later rounds repeat the load of the first and must fit in what it left behind.
    EXPECT_EQ(pool.Growths(), growthsAfterWarmUp);
    EXPECT_EQ(pool.Capacity(), capacityAfterWarmUp);
}

TEST(ParticleLifetime, SteadyFramesAllocateNothing) {
    // Births and deaths every frame, and the particles' way to the renderer:
    // once warmed up, not one heap allocation.
    TestEngine te;
    ParticleWorld* world = ParticleWorld::Get();
    for (int i = 0; i < 20; ++i)
        MakeSystem({{"rateOverTime", 200},
                    {"startLifetime", {0.2, 0.5}},
                    {"loop", true},
                    {"duration", 1},
                    {"bursts", {{{"time", 0.5}, {"count", 30}}}},
                    {"shape", i % 2 ? "Sphere" : "Cone"},
                    {"blend", i % 3 ? "Alpha" : "Additive"},
                    {"simulationSpace", i % 2 ? "World" : "Local"},
                    {"colorOverLifetime", {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}},
                    {"sizeOverLifetime", {{0, 1}, {1, 0}}},
                    {"orbitalSpeed", i % 4 ? 0 : 90},
                    {"drag", 1}},
                   Vec3(float(i), 0.0f, 0.0f));
    // Kept outside the frame function, so that storage grown during the warm-up can serve later
    // frames.
    ParticleDrawList list;
    CameraView camera;
    // Drives the world directly, which keeps the rest of the engine's frame out of the count. The
    // list is cleared before drawing, or each frame's particles would pile on the last one's.
    auto frame = [&] {
        world->Simulate(k60);
        list.Clear();
        world->DrawParticles(list, camera);
        list.Sort(camera.position, camera.rotation * kForward);
    };
    // Three seconds cover three loops of every system and many times the longest life of 0.5 s. By
    // then about 20 * 200 * 0.35 = 1400 particles are alive.
    for (int f = 0; f < 180; ++f) frame();
    ASSERT_GT(world->ParticleCount(), 1000u);
    AllocationCount count;
    // Two more seconds, so each system's burst at 0.5 s into its loop falls inside the counted
    // part as well.
    for (int f = 0; f < 120; ++f) frame();
    EXPECT_EQ(count.Count(), 0);
}
