// Particle systems read from files: every kind of field, and clear errors
// for values that cannot be right.
#include "ParticleTestSupport.h"
#include "engine/core/Log.h"

// Feeds JSON fields through the engine's object loading and checks what reaches the component, how
// curves and gradients evaluate, and how bad values are refused. MakeSystem is the shared way in:
// it returns null when no object was made, which is a failure for the good template and the wanted
// result for the table of bad fields. The curve test builds its values directly and needs no
// engine.
TEST(ParticleFields, ATemplateSetsEveryKindOfField) {
    TestEngine te;
    ParticleSystem* s =
        MakeSystem({{"duration", 0.5},
                    {"loop", false},
                    {"startDelay", 0.25},
                    {"startLifetime", {0.5, 0.8}},
                    {"startSpeed", 3},
                    {"startColor", {{1, 0, 0, 1}, {0, 0, 1, 0.5}}},
                    {"simulationSpace", "World"},
                    {"stopAction", 1},
                    {"bursts", {{{"time", 0.1}, {"count", 12}, {"cycles", 2}, {"interval", 0.2}}}},
                    {"shape", "Circle"},
                    {"spreadEvenly", true},
                    {"colorOverLifetime", {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}},
                    {"sizeOverLifetime", {{0, 0.5}, {1, 1.5}}},
                    {"sprite", ParticleSystem::kStarSprite},
                    {"blend", "Additive"}});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->duration, 0.5f);
    EXPECT_FALSE(s->loop);
    // Two numbers give a range, while the single 3 of startSpeed reads as a constant.
    EXPECT_EQ(s->startLifetime, MinMaxFloat(0.5f, 0.8f));
    EXPECT_TRUE(s->startSpeed.IsConstant());
    EXPECT_EQ(s->startColor, MinMaxColor(Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f)));
    EXPECT_EQ(s->simulationSpace, ParticleSpace::World);
    // The template held the number 1 here; an enum field takes a number as well as a name.
    EXPECT_EQ(s->stopAction, ParticleStopAction::Destroy);
    ASSERT_EQ(s->bursts.size(), 1u);
    EXPECT_EQ(s->bursts[0], (ParticleBurst{0.1f, 12, 2, 0.2f}));
    EXPECT_EQ(s->shape, ParticleShape::Circle);
    EXPECT_EQ(s->colorOverLifetime.Evaluate(0.5f), Color(1, 1, 1, 0.5f));
    // From 0.5 at time 0 to 1.5 at time 1, a quarter of the way is 0.5 + 0.25 * 1 = 0.75.
    EXPECT_FLOAT_EQ(s->sizeOverLifetime.Evaluate(0.25f), 0.75f);
    EXPECT_EQ(s->blend, ParticleBlend::Additive);
    // A copy of a live object carries the same settings.
    GameObject* copy = te->Instantiate(s->gameObject());
    ParticleSystem* c = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(c->bursts, s->bursts);
    EXPECT_EQ(c->colorOverLifetime, s->colorOverLifetime);
    EXPECT_EQ(c->startColor, s->startColor);
}

TEST(ParticleFields, CurvesHoldTheirEndsAndEmptyOnesReadOne) {
    FloatCurve none;
    EXPECT_EQ(none.Evaluate(0.3f), 1.0f);
    // Outside 0.25 to 0.75 the nearest key's value holds; 0.5 lies halfway between the keys, so it
    // reads 2 + 0.5 * (4 - 2) = 3.
    FloatCurve c{{{0.25f, 2.0f}, {0.75f, 4.0f}}};
    EXPECT_EQ(c.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(0.5f), 3.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 4.0f);
    ColorGradient g;
    EXPECT_EQ(g.Evaluate(0.7f), Color(1.0f));
}

struct BadField {
    // Serves both as the JSON key and as the name looked for in the error line.
    const char* field;
    Json value;
    const char* says;  // part of the error line
};

class ParticleBadFields : public ::testing::TestWithParam<BadField> {};

TEST_P(ParticleBadFields, RefuseTheObjectWithOneErrorNamingTheField) {
    TestEngine te;
    LogCapture log;
    Log::SetEcho(false);
    ParticleSystem* s = MakeSystem({{GetParam().field, GetParam().value}});
    // Echo comes back on before the checks, because a failing ASSERT leaves the test at once and
    // would keep later tests silent.
    Log::SetEcho(true);
    EXPECT_EQ(s, nullptr);
    // An ASSERT, since back() below needs at least one entry.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Entries().back().text;
    EXPECT_NE(line.find(std::string("field '") + GetParam().field + "'"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
    EXPECT_EQ(ParticleWorld::Get()->SystemCount(), 0u) << "nothing of it stays";
}

// Some values have the wrong type; others have the right type but break a rule, such as key times
// 0.5 then 0.2, or 1.5 on a 0 to 1 scale. Cases are named by index because test names may not hold
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ParticleBadFields,
    ::testing::Values(BadField{"startSize", "big", "expected a number or [min, max]"},
                      BadField{"startSize", {1, 2, 3}, "expected a number or [min, max]"},
                      BadField{"startColor", {1, 1, 1}, "colour"},
                      BadField{"simulationSpace", "Screen", "one of \"Local\", \"World\""},
                      BadField{"shape", 7, "unknown shape"},
                      BadField{"blend", "Multiply", "unknown blending"},
                      BadField{"bursts", {{{"time", 0}, {"cout", 5}}}, "unknown key 'cout'"},
                      BadField{"bursts", {{{"time", -1}, {"count", 5}}}, "time >= 0"},
                      BadField{"sizeOverLifetime", {{0.5, 1}, {0.2, 2}}, "time order"},
                      BadField{"colorOverLifetime", {{1.5, {1, 1, 1, 1}}}, "0 to 1"},
                      BadField{"maxParticles", 2.5, "whole number"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
