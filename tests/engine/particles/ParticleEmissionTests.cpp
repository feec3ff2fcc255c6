// Emission and simulation of particle systems, driven by the engine's frame
// loop: counts and lifetimes under a fixed seed, bursts, rates at different
// frame rates, start delays, simulation spaces, shapes and the changes over
// a particle's life.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ParticleTestSupport.h"

namespace {
// The usual frame step. Sixtieths add up with rounding in floats, so the tests below sample away
// from the moments that matter or allow a small slack.
constexpr float k60 = 1.0f / 60.0f;

// Fields of a system that only bursts, with particles that live long.
Json BurstOnly(Json bursts, float duration = 1.0f, bool loop = false) {
    // The longest burst case runs for three seconds, so with a lifetime of 100 nothing dies and
    // the count at a given time is the sum of the bursts fired by then. Speed 0 keeps each
    // particle at its birth point.
    return {{"duration", duration}, {"loop", loop},    {"rateOverTime", 0}, {"bursts", bursts},
            {"startLifetime", 100}, {"startSpeed", 0}, {"randomSeed", 3}};
}
}  // namespace

// Each run builds its own engine and plays the same system from birth to end. The first run's
// newborn particles are kept as the pattern for the second, while both runs check survival frame
// by frame against the lifetimes read just after birth.
TEST(ParticleEmission, AFixedSeedGivesTheSameParticlesAndEachLivesItsLifetime) {
    std::vector<Particle> first;
    for (int run = 0; run < 2; ++run) {
        TestEngine te;
        ParticleSystem* s = MakeSystem({{"duration", 1},
                                        {"loop", false},
                                        {"rateOverTime", 0},
                                        {"bursts", {{{"time", 0}, {"count", 40}}}},
                                        {"startLifetime", {0.5, 1.5}},
                                        {"startSpeed", {1, 3}},
                                        {"shape", "Sphere"},
                                        {"randomSeed", 7}});
        ASSERT_NE(s, nullptr);
        te.Frames(1, k60);
        // Must hold before going on: the smallest and largest lifetimes are dereferenced below,
        // which an empty list would not allow.
        ASSERT_EQ(s->ParticleCount(), 40);
        std::vector<Particle> born = s->Particles();
        std::vector<float> lifetimes;
        for (const Particle& p : born) {
            EXPECT_GE(p.lifetime, 0.5f);
            EXPECT_LE(p.lifetime, 1.5f);
            lifetimes.push_back(p.lifetime);
        }
        // Not all alike: the lifetimes really are picked between the two.
        auto [lo, hi] = std::minmax_element(lifetimes.begin(), lifetimes.end());
        // Forty picks over a range one second wide should cover more than half of it. The seed is
        // fixed, so the result does not vary from run to run.
        EXPECT_GT(*hi - *lo, 0.5f);
        if (run == 0) {
            first = born;
        } else {
            ASSERT_EQ(first.size(), born.size());
            // Compares raw bytes, so even the last bit of a float counts. The size check before it
            // keeps the read within both arrays.
            EXPECT_EQ(std::memcmp(first.data(), born.data(), born.size() * sizeof(Particle)), 0)
                << "the same seed gives the same particles, bit for bit";
        }
        // Frame by frame, exactly those younger than their lifetime remain.
        for (int frame = 2; frame <= 100; ++frame) {
            // Frame 1 has already run, so counting starts at 2. Frame 100 is an age of about 1.67
            // s, past the longest lifetime of 1.5 s, which is why none may be left after the loop.
            te.Frames(1, k60);
            const float age = static_cast<float>(frame) * k60;
            int expected = 0;
            // A particle whose lifetime falls within 1e-4 of the current age may or may not have
            // gone, depending on rounding. With a lifetime of exactly 1.0 at frame 60 it is left
            // out of `expected` and adds one to `slack`, so either count passes.
            for (float l : lifetimes) expected += age < l - 1e-4f ? 1 : 0;
            int slack = 0;
            for (float l : lifetimes) slack += std::fabs(age - l) <= 1e-4f ? 1 : 0;
            EXPECT_NEAR(s->ParticleCount(), expected, slack) << "frame " << frame;
        }
        EXPECT_EQ(s->ParticleCount(), 0);
        EXPECT_FALSE(s->IsPlaying()) << "a finished system that does not loop stops playing";
    }
}

TEST(ParticleEmission, AnotherSeedGivesOtherParticles) {
    TestEngine te;
    // The sphere matters: birth points there depend on the random picks, whereas a point shape
    // would put every particle in one place whatever the seed.
    Json fields = {{"rateOverTime", 0}, {"bursts", {{{"time", 0}, {"count", 10}}}}, {"shape", "Sphere"}};
    fields["randomSeed"] = 1;
    ParticleSystem* a = MakeSystem(fields);
    fields["randomSeed"] = 2;
    ParticleSystem* b = MakeSystem(fields);
    fields["randomSeed"] = 0;  // a seed of its own, told apart by creation order
    // These two get identical fields, seed 0 included, so a difference between them can only come
    // from the seeds the systems chose for themselves.
    ParticleSystem* c = MakeSystem(fields);
    ParticleSystem* d = MakeSystem(fields);
    te.Frames(1, k60);
    auto pa = a->Particles(), pb = b->Particles(), pc = c->Particles(), pd = d->Particles();
    ASSERT_EQ(pa.size(), 10u);
    EXPECT_NE(pa[0].position, pb[0].position);
    EXPECT_NE(pc[0].position, pd[0].position);
}

// One row of the burst table. The times in `countAt` must rise, because one engine is run forward
// through them and never back.
struct BurstCase {
    const char* what;
    Json fields;
    std::vector<std::pair<double, int>> countAt;  // game time, particles alive
};

class ParticleBursts : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ParticleBursts, FireAtTheirTimes) {
    TestEngine te;
    ParticleSystem* s = MakeSystem(GetParam().fields);
    ASSERT_NE(s, nullptr);
    for (auto [at, count] : GetParam().countAt) {
        RunUntil(te, at, k60);
        // A plain expectation, so a wrong count at one time still lets the later times of the row
        // be checked.
        EXPECT_EQ(s->ParticleCount(), count) << GetParam().what << " at " << at << " s";
    }
}

// Apart from the very first sample, times stay at least 0.05 s, three frames, away from a burst.
// Four cycles of 3 from time 0 fire at 0, 0.25, 0.5 and 0.75, giving 3, 6, 9 and 12, and then no
// more at 2.0 since the system does not loop. The looping row adds 2 each second. Tests are named
// by index because the descriptions hold spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Table, ParticleBursts,
    ::testing::Values(
        BurstCase{"one at the start", BurstOnly({{{"time", 0}, {"count", 10}}}), {{0.01, 10}, {2.0, 10}}},
        BurstCase{"one later", BurstOnly({{{"time", 0.5}, {"count", 5}}}), {{0.45, 0}, {0.55, 5}}},
        BurstCase{"four cycles a quarter second apart",
                  BurstOnly({{{"time", 0}, {"count", 3}, {"cycles", 4}, {"interval", 0.25}}}),
                  {{0.1, 3}, {0.3, 6}, {0.6, 9}, {0.9, 12}, {2.0, 12}}},
        BurstCase{"again every cycle of a looping system",
                  BurstOnly({{{"time", 0}, {"count", 2}}}, 1.0f, true),
                  {{0.5, 2}, {1.5, 4}, {2.5, 6}}},
        BurstCase{"none at or after the end of a cycle that does not loop",
                  BurstOnly({{{"time", 1.0}, {"count", 4}}, {{"time", 1.5}, {"count", 4}}}),
                  {{3.0, 0}}},
        BurstCase{"two bursts at one time both fire",
                  BurstOnly({{{"time", 0.2}, {"count", 2}}, {{"time", 0.2}, {"count", 3}}}),
                  {{0.3, 5}}},
        BurstCase{"held back by the start delay",
                  [] {
                      Json f = BurstOnly({{{"time", 0}, {"count", 4}}});
                      // The helper has no parameter for the delay, so the field is added in a
                      // lambda called on the spot. The burst due at 0 then comes at 0.5.
                      f["startDelay"] = 0.5;
                      return f;
                  }(),
                  {{0.45, 0}, {0.55, 4}}},
        BurstCase{"no more than maxParticles",
                  [] {
                      Json f = BurstOnly({{{"time", 0}, {"count", 20}}, {{"time", 0.5}, {"count", 20}}});
                      // The first burst leaves room for 5, so the second is cut from 20 to 5
                      // rather than dropped whole.
                      f["maxParticles"] = 25;
                      return f;
                  }(),
                  {{0.1, 20}, {0.6, 25}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Thirty a second for two seconds makes 60 births. The rates cover both sides of one birth a
// frame: at 144 fps about 0.2 are due each frame, so fractions must carry over, and at 7.3 fps
// about 4.1, so births must be placed inside the frame.
TEST(ParticleEmission, RateOverTimeGivesTheSameParticlesAtEveryFrameRate) {
    // Straight up at speed 1 from a point: a particle's height is its age,
    // so evenly spaced births show as evenly spaced heights.
    Json fields = {{"duration", 2},        {"loop", false},   {"rateOverTime", 30},
                   {"startLifetime", 100}, {"startSpeed", 1}, {"shape", "Cone"},
                   {"radius", 0},          {"angle", 0},      {"randomSeed", 5}};
    std::vector<float> reference;
    for (float fps : {30.0f, 60.0f, 144.0f, 24.0f, 7.3f}) {
        TestEngine te;
        ParticleSystem* s = MakeSystem(fields);
        RunUntil(te, 2.5, 1.0f / fps);
        // Time moves in whole frames and need not stop at 2.5: at 7.3 fps, 18 frames make 2.466 s
        // and 19 make 2.603 s. Heights are therefore checked against the time really reached.
        const float elapsed = static_cast<float>(Time::time());
        ASSERT_EQ(s->ParticleCount(), 60) << fps << " frames a second";
        std::vector<float> heights;
        for (const Particle& p : s->Particles()) heights.push_back(p.position.y);
        // Sorted by height, the youngest comes first and the oldest last, whatever order the
        // system stores them in.
        std::sort(heights.begin(), heights.end());
        for (std::size_t i = 1; i < heights.size(); ++i)
            EXPECT_NEAR(heights[i] - heights[i - 1], 1.0f / 30.0f, 1e-3f) << fps << " fps, particle " << i;
        // The first is born 1/30 s in, the last as the cycle ends.
        EXPECT_NEAR(heights.front(), elapsed - 2.0f, 2e-3f) << fps << " fps";
        // The oldest was born at 1/30 s and has risen for the rest of the run.
        EXPECT_NEAR(heights.back(), elapsed - 1.0f / 30.0f, 2e-3f) << fps << " fps";
        if (reference.empty()) {
            reference = heights;
        } else {
            // Height less elapsed time is the birth time with its sign turned, which cancels the
            // different end times. The reference is the 30 fps run, whose 75 frames make 2.5 s.
            for (std::size_t i = 0; i < heights.size(); ++i)
                EXPECT_NEAR(heights[i] - elapsed, reference[i] - 2.5f, 2e-3f)
                    << fps << " fps, particle " << i;
        }
    }
}

TEST(ParticleEmission, AStartDelaySetAfterCreationStillHoldsTheFirstParticleBack) {
    TestEngine te;
    ParticleSystem* s = MakeSystem({{"rateOverTime", 20}, {"startLifetime", 10}, {"duration", 5}});
    // Set before any frame has run, so the system has not yet begun to emit.
    s->startDelay = 0.5f;  // as the particle manager's delayed form does
    RunUntil(te, 0.49, k60);
    EXPECT_EQ(s->ParticleCount(), 0);
    EXPECT_TRUE(s->IsPlaying()) << "waiting for its delay still counts as playing";
    RunUntil(te, 1.0, k60);
    // Emission has run from 0.5 to 1.0 s, and 20 a second gives 10. One either way allows for a
    // birth on the edge of a frame.
    EXPECT_NEAR(s->ParticleCount(), 10, 1);
    // Emit ignores the delay and the rate.
    ParticleSystem* t = MakeSystem({{"rateOverTime", 0}, {"startDelay", 3}, {"startLifetime", 10}});
    // The count is read with no frame in between, so these particles must exist as soon as the
    // call returns.
    t->Emit(7);
    EXPECT_EQ(t->ParticleCount(), 7);
}

TEST(ParticleEmission, LocalParticlesMoveWithTheirObjectWorldParticlesStay) {
    TestEngine te;
    Json fields = BurstOnly({{{"time", 0}, {"count", 5}}});
    fields["shape"] = "Sphere";
    fields["radius"] = 0.5;
    fields["simulationSpace"] = "Local";
    ParticleSystem* local = MakeSystem(fields, Vec3(1, 2, 3));
    fields["simulationSpace"] = "World";
    ParticleSystem* world = MakeSystem(fields, Vec3(1, 2, 3));
    te.Frames(1, k60);
    auto localBefore = Drawn(*local), worldBefore = Drawn(*world);
    // Nothing dies or is born after this, so index i is taken as the same particle before and
    // after the move.
    ASSERT_EQ(localBefore.size(), 5u);
    // Both start where their object is.
    for (auto& p : localBefore) EXPECT_LE(glm::length(p.position - Vec3(1, 2, 3)), 0.51f);
    for (auto& p : worldBefore) EXPECT_LE(glm::length(p.position - Vec3(1, 2, 3)), 0.51f);

    // Moving and turning together shows that local particles follow the whole transform, not just
    // the position.
    for (ParticleSystem* s : {local, world}) {
        s->transform().SetPosition(Vec3(4, 2, 3));
        s->transform().SetRotation(math::Euler(0, 90, 0));
    }
    te.Frames(1, k60);
    auto localAfter = Drawn(*local), worldAfter = Drawn(*world);
    const Quat turn = math::Euler(0, 90, 0);
    for (std::size_t i = 0; i < 5; ++i) {
        // Takes the offset from the old position, turns it and adds the new position. A particle
        // at (1, 2, 3.5) has offset (0, 0, 0.5), which turns to (0.5, 0, 0) and lands at (4.5, 2,
        // 3).
        Vec3 expected = Vec3(4, 2, 3) + turn * (localBefore[i].position - Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(localAfter[i].position - expected), 0.0f, 1e-4f) << "local particle " << i;
        EXPECT_NEAR(glm::length(worldAfter[i].position - worldBefore[i].position), 0.0f, 1e-4f)
            << "world particle " << i;
    }
}

TEST(ParticleEmission, AWorldTrailIsLaidAlongTheWayItsEmitterMoved) {
    // 600 a second behind an emitter moving one unit a frame: ten particles
    // a frame, a tenth of a unit apart, not ten in a clump at each frame's end.
    TestEngine te;
    ParticleSystem* s = MakeSystem({{"rateOverTime", 600},
                                    {"startLifetime", 10},
                                    {"startSpeed", 0},
                                    {"shape", "Point"},
                                    {"simulationSpace", "World"},
                                    {"duration", 10}});
    // The move follows the frame, so the first frame sees a resting emitter and the sixth move is
    // seen by none. Six frames at ten births each give the 60 expected below.
    for (int f = 0; f < 6; ++f) {
        te.Frames(1, k60);
        s->transform().SetPosition(s->transform().position() + Vec3(1, 0, 0));
    }
    std::vector<float> xs;
    for (const Particle& p : s->Particles()) xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    ASSERT_NEAR(static_cast<int>(xs.size()), 60, 1);
    // The first frame has no way travelled (it starts there), later ones do.
    int spread = 0;
    // About ten particles share x = 0 from the first frame. Starting at 11 compares pairs from the
    // moving frames only, where one unit shared by ten births gives gaps of 0.1; clumps would show
    // gaps of 0 and 1.
    for (std::size_t i = 11; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i] - xs[i - 1], 0.1f, 0.02f) << "particle " << i;
        ++spread;
    }
    // Makes sure the loop really compared something: 60 particles give 49 pairs.
    EXPECT_GT(spread, 40);
}

TEST(ParticleEmission, GravityDragAndOrbitMoveParticles) {
    TestEngine te;
    ParticleSystem* falling = MakeSystem({{"rateOverTime", 0},
                                          {"startLifetime", 10},
                                          {"startSpeed", 0},
                                          {"gravityModifier", 1},
                                          {"simulationSpace", "World"},
                                          {"shape", "Point"}});
    ParticleSystem* braking = MakeSystem({{"rateOverTime", 0},
                                          {"startLifetime", 10},
                                          {"startSpeed", 4},
                                          {"drag", 2},
                                          {"shape", "Cone"},
                                          {"radius", 0},
                                          {"angle", 0}});
    // Zero thickness puts the particle on the rim and even spreading takes chance out of its
    // angle, so the orbit has a known start.
    ParticleSystem* circling = MakeSystem({{"rateOverTime", 0},
                                           {"startLifetime", 10},
                                           {"startSpeed", 0},
                                           {"orbitalSpeed", 90},
                                           {"shape", "Circle"},
                                           {"radius", 1},
                                           {"radiusThickness", 0},
                                           {"spreadEvenly", true}});
    falling->Emit(1);
    braking->Emit(1);
    circling->Emit(1);  // spread evenly, one of one: on +x
    ASSERT_NEAR(circling->Particles()[0].position.x, 1.0f, 1e-5f);
    RunUntil(te, 1.0, k60);
    // Half of 9.81 times one second squared is a fall of about 4.9. The tolerance leaves room for
    // motion worked out in frame steps.
    EXPECT_NEAR(falling->Particles()[0].position.y, -0.5f * 9.81f, 0.1f);
    // Drag 2 for one second leaves 4 × e^-2, about 0.54, of the starting speed.
    EXPECT_NEAR(glm::length(braking->Particles()[0].velocity), 4.0f * std::exp(-2.0f), 1e-3f);
    // A quarter turn about up: +x has turned to -z (positive turns carry +z towards +x).
    Vec3 c = circling->Particles()[0].position;
    EXPECT_NEAR(glm::length(c), 1.0f, 1e-3f);
    EXPECT_NEAR(c.z, -1.0f, 2e-2f);
}

struct ShapeCase {
    const char* what;
    Json fields;
    // Checks one particle's birth point and direction (the object's frame).
    std::function<void(const Vec3& point, const Vec3& direction)> check;
};

class ParticleShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ParticleShapes, BirthPointsAndDirectionsStayInTheShape) {
    TestEngine te;
    Json fields = GetParam().fields;
    // Speed 1 makes the velocity a unit vector, so it can be handed to the checks as the
    // direction. These shared fields are merged over the row's own.
    fields.update(Json{{"rateOverTime", 0}, {"startLifetime", 10}, {"startSpeed", 1}, {"randomSeed", 11}});
    ParticleSystem* s = MakeSystem(fields);
    // No frame runs after this, so the positions read below are still the birth points.
    s->Emit(200);
    ASSERT_EQ(s->ParticleCount(), 200);
    for (const Particle& p : s->Particles()) GetParam().check(p.position, p.velocity);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParticleShapes,
    ::testing::Values(
        ShapeCase{"point",
                  {{"shape", "Point"}},
                  [](const Vec3& at, const Vec3& dir) {
                      EXPECT_EQ(at, Vec3(0.0f));
                      EXPECT_NEAR(glm::length(dir), 1.0f, 1e-4f);
                  }},
        ShapeCase{"sphere, anywhere inside",
                  {{"shape", "Sphere"}, {"radius", 2}},
                  [](const Vec3& at, const Vec3& dir) {
                      EXPECT_LE(glm::length(at), 2.0f + 1e-4f);
                      // Close to the centre the outward direction is not defined well enough to
                      // compare.
                      if (glm::length(at) > 1e-3f) {
                          EXPECT_GT(glm::dot(math::Normalized(at), dir), 0.999f);
                      }
                  }},
        ShapeCase{"sphere, on the surface",
                  {{"shape", "Sphere"}, {"radius", 2}, {"radiusThickness", 0}},
                  [](const Vec3& at, const Vec3&) { EXPECT_NEAR(glm::length(at), 2.0f, 1e-4f); }},
        ShapeCase{"circle rim, outward and flat",
                  {{"shape", "Circle"}, {"radius", 1.5}, {"radiusThickness", 0}},
                  [](const Vec3& at, const Vec3& dir) {
                      EXPECT_EQ(at.y, 0.0f);
                      EXPECT_NEAR(glm::length(at), 1.5f, 1e-4f);
                      EXPECT_EQ(dir.y, 0.0f);
                      EXPECT_GT(glm::dot(math::Normalized(at), dir), 0.999f);
                  }},
        ShapeCase{"circle, spread evenly by eighths",
                  {{"shape", "Circle"}, {"radius", 1}, {"radiusThickness", 0}, {"spreadEvenly", true}},
                  [](const Vec3& at, const Vec3&) {
                      // Emit(200) spreads its 200 evenly: every 1.8 degrees.
                      float degrees = std::atan2(at.z, at.x) * kRad2Deg;
                      // Particle 25 of 200 sits at 45 degrees, which is 25 steps. Angles from
                      // atan2 below zero work too: -90 degrees is -50 steps.
                      float steps = degrees / 1.8f;
                      EXPECT_NEAR(steps, std::round(steps), 1e-2f);
                  }},
        ShapeCase{"cone without a disc, within its angle",
                  {{"shape", "Cone"}, {"radius", 0}, {"angle", 30}},
                  [](const Vec3& at, const Vec3& dir) {
                      EXPECT_EQ(at, Vec3(0.0f));
                      EXPECT_LE(math::Angle(dir, kUp), 30.0f + 1e-3f);
                  }},
        ShapeCase{"cone on a disc leans out towards its rim",
                  {{"shape", "Cone"}, {"radius", 1}, {"angle", 40}},
                  [](const Vec3& at, const Vec3& dir) {
                      EXPECT_EQ(at.y, 0.0f);
                      // The lean grows with distance from the centre: none there, 20 degrees at
                      // 0.5 and the full 40 at the rim. With radius 1 the distance is itself the
                      // fraction.
                      EXPECT_NEAR(math::Angle(dir, kUp), 40.0f * glm::length(at), 1e-2f);
                  }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ParticleEmission, ColourAndSizeChangeOverALifeAndScaleWithTheObject) {
    TestEngine te;
    ParticleSystem* s = MakeSystem({{"rateOverTime", 0},
                                    {"startLifetime", 2},
                                    {"startSpeed", 0},
                                    {"startSize", 2},
                                    {"startColor", {1, 0.5, 0.25, 1}},
                                    {"colorOverLifetime", {{0, {1, 1, 1, 1}}, {1, {0, 1, 1, 0}}}},
                                    {"sizeOverLifetime", {{0, 1}, {0.5, 3}, {1, 3}}},
                                    {"shape", "Point"}});
    s->transform().SetLocalScale(Vec3(2.0f));
    s->Emit(1);
    // At 0.25 of the life, red and alpha have gone a quarter of the way from 1 to 0, leaving 0.75,
    // while green keeps its start value of 0.5. The size curve is halfway from 1 to 3, so 2, and
    // the drawn size is 8.
    RunUntil(te, 0.5, k60);  // a quarter of its life
    auto drawn = Drawn(*s);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].color.x, 0.75f, 1e-3f);
    EXPECT_NEAR(drawn[0].color.y, 0.5f, 1e-3f);
    EXPECT_NEAR(drawn[0].color.w, 0.75f, 1e-3f);
    EXPECT_NEAR(drawn[0].size, 2.0f * 2.0f * 2.0f, 1e-2f)
        << "start size x curve (2 at a quarter) x object scale";
}

TEST(ParticleEmission, StopEndsEmissionAndClearEndsTheParticles) {
    TestEngine te;
    ParticleSystem* s = MakeSystem({{"rateOverTime", 50}, {"startLifetime", 0.5}, {"duration", 5}});
    // About 15 are born by now and none has reached 0.5 s, so more than 10 leaves a margin.
    RunUntil(te, 0.3, k60);
    EXPECT_GT(s->ParticleCount(), 10);
    s->Stop();
    EXPECT_FALSE(s->IsEmitting());
    EXPECT_TRUE(s->IsPlaying()) << "its particles still live";
    // The last birth was at about 0.3 s, so the last death comes at about 0.8 s, well before this.
    RunUntil(te, 1.0, k60);
    EXPECT_EQ(s->ParticleCount(), 0);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    // The target is total game time, not a span: 0.2 s since the restart, enough for about 10
    // births.
    RunUntil(te, 1.2, k60);
    EXPECT_GT(s->ParticleCount(), 5);
    // Takes effect at once, without a frame, and brings the block count to zero as well as the
    // particles.
    s->Clear();
    EXPECT_EQ(s->ParticleCount(), 0);
    EXPECT_EQ(s->BlockCount(), 0u);
}

TEST(ParticleEmission, APausedGameHoldsParticlesStill) {
    TestEngine te;
    ParticleSystem* s = MakeSystem({{"rateOverTime", 30}, {"startLifetime", 1}, {"duration", 5}});
    RunUntil(te, 0.5, k60);
    auto before = s->Particles();
    Time::SetTimeScale(0.0f);
    // At normal speed these 30 frames would be half a second, adding about 15 births and ageing
    // the rest.
    te.Frames(30, k60);
    // The scale is static and would carry over to other tests, so it is put back before the
    // assertion below, which leaves the test early if it fails.
    Time::SetTimeScale(1.0f);
    auto after = s->Particles();
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(Particle)), 0);
}
