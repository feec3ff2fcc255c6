// The particle catalogue and manager: which template a kind makes, where
// the copy goes, how long it stays, and what happens when something is
// missing.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerTestSupport.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "game/player/DataParticleManager.h"
#include "game/player/ParticleManager.h"

namespace {
// Step for the timed checks, short enough to test just before and just after a removal or a delay.
constexpr float kDt = 1.0f / 60.0f;

// An effect held in the catalogue entry itself, named so the test can tell it.
Json Inline(const std::string& name) {
    // The 45 degree turn is there to be ignored: the first table case expects an effect made at a
    // bare position to have no rotation, which a template without one could not show.
    return {{"name", name},
            {"rotation", {0, 45, 0}},
            {"components", {{{"type", "ParticleSystem"}, {"rateOverTime", 5}, {"startLifetime", 1}}}}};
}

// Loads a scene with a manager on the "Particles" catalogue and two possible parents: P, which is
// not turned, and T, turned 90 degrees about y, for telling local from world space. The members
// are public because the table's lambdas work on the fixture from outside.
class ParticleManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        te->RegisterScene(
            "Effects",
            Json{{"objects",
                  {{{"name", "ParticleManager"},
                    {"components", {{{"type", "ParticleManager"}, {"m_Parameters", "Particles"}}}}},
                   {{"name", "P"}, {"position", {3, 1, -2}}},
                   {{"name", "T"}, {"position", {-1, 2, 4}}, {"rotation", {0, 90, 0}}}}}});
        ASSERT_TRUE(te->LoadSceneNow("Effects"));
        // Taken from the static instance, so loading the scene must already have registered the
        // manager.
        manager = ParticleManager::m_Instance.Get();
        ASSERT_NE(manager, nullptr);
    }
    // Swaps the catalogue of the live manager. Tests that don't call this keep the one named in
    // the scene. The second argument of FromJson is the source name that its error messages quote.
    void UseCatalogue(const Json& data) {
        manager->m_Parameters = DataParticleManager::FromJson(data, "test catalogue");
    }
    // The object must exist, because the result of the search is dereferenced without a check.
    Transform* Find(const std::string& path) { return &FindGameObject(path)->transform; }

    TestEngine te;
    // Not owned: the pointer is good only while the scene's manager object lives.
    ParticleManager* manager = nullptr;
};

// One row of the table: an optional catalogue and the steps to run with it. A failed ASSERT inside
// run leaves only that function, which is enough because nothing follows it in the test body.
struct EdgeCase {
    const char* what;
    Json catalogue;  // null: the game's own
    std::function<void(ParticleManagerTest& t, TestEngine& te)> run;
};
}  // namespace

class ParticleManagerEdges : public ParticleManagerTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ParticleManagerEdges, Behave) {
    // A row that gives nullptr holds a null Json and so keeps the catalogue loaded by SetUp.
    if (!GetParam().catalogue.is_null()) UseCatalogue(GetParam().catalogue);
    GetParam().run(*this, te);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParticleManagerEdges,
    ::testing::Values(
        EdgeCase{"two entries of one kind: the first in list order is used",
                 {{"m_Particles",
                   {{{"m_EffectType", "Sparks"}, {"m_Kessen", Inline("FirstSparks")}},
                    {{"m_EffectType", "Sparks"}, {"m_Kessen", Inline("SecondSparks")}}}}},
                 [](ParticleManagerTest&, TestEngine&) {
                     // Both entries match the kind, so the name of the copy shows which template
                     // was taken.
                     GameObject* e = ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(1, 2, 3), 2.0f);
                     ASSERT_NE(e, nullptr);
                     EXPECT_EQ(e->name, "FirstSparks");
                     EXPECT_EQ(e->transform.position(), Vec3(1, 2, 3));
                     EXPECT_NEAR(math::Angle(e->transform.rotation(), kQuatIdentity), 0.0f, 1e-3f)
                         << "made with no rotation, whatever the template says";
                 }},
        EdgeCase{"an entry without a template of its own: the one under \"Particles/\" by its name",
                 {{"m_Particles",
                   {{{"m_EffectType", "HitGround"}, {"m_Kessen", nullptr}, {"m_KessenString", "Sparks"}}}}},
                 [](ParticleManagerTest&, TestEngine&) {
                     // The kind and the template name differ on purpose: the result is called
                     // "Sparks" only if the lookup went by m_KessenString and not by the kind.
                     GameObject* e =
                         ParticleManager::CreateEffect(ParticleType::HitGround, Vec3(0, 1, 0), 2.0f);
                     ASSERT_NE(e, nullptr);
                     EXPECT_EQ(e->name, "Sparks") << "templates/Particles/Sparks.json";
                     EXPECT_NE(e->GetComponent<ParticleSystem>(), nullptr);
                 }},
        EdgeCase{"stunned stars on a parent, never removed on a timer", nullptr,
                 [](ParticleManagerTest& t, TestEngine& te) {
                     Transform* p = t.Find("P");
                     // Held in a Ref, which tests false once the object is destroyed, so the last
                     // check can be made without a dangling pointer. The final argument of 0 means
                     // no removal timer.
                     Ref<GameObject> e =
                         ParticleManager::CreateEffect(ParticleType::StunnedStars, Vec3(0.0f), p, 0.0f);
                     ASSERT_TRUE(e);
                     EXPECT_EQ(e->transform.parent(), p);
                     EXPECT_NEAR(glm::length(e->transform.position() - p->position()), 0.0f, 1e-5f);
                     // Moving the parent after the effect was made tells real parenting from a
                     // position copied once.
                     p->SetPosition(Vec3(10, 5, 10));
                     EXPECT_NEAR(glm::length(e->transform.position() - Vec3(10, 5, 10)), 0.0f, 1e-5f)
                         << "follows";
                     te.Seconds(30.0, 0.1f);
                     ASSERT_TRUE(e) << "still there after 30 s";
                     EXPECT_GT(ParticleManager::SystemOf(e.Get())->ParticleCount(), 0)
                         << "and still circling";
                     Destroy(p->gameObject());
                     // The destruction is complete only after a frame has run.
                     te.Frames(1);
                     EXPECT_FALSE(e) << "it goes with its parent";
                 }},
        EdgeCase{"a jump trail under a turned parent, removed after 2 s", nullptr,
                 [](ParticleManagerTest& t, TestEngine& te) {
                     Transform* parent = t.Find("T");
                     // The position is in the parent's space: T stands at (-1, 2, 4), so 0.95
                     // below it is y = 1.05, and a turn about y leaves a vertical offset as it is.
                     Ref<GameObject> e = ParticleManager::CreateEffect(
                         ParticleType::JumpTrail, Vec3(0, -0.95f, 0), Vec3(1.0f), parent, 2.0f);
                     ASSERT_TRUE(e);
                     EXPECT_EQ(e->transform.parent(), parent);
                     EXPECT_NEAR(glm::length(e->transform.localPosition() - Vec3(0, -0.95f, 0)), 0.0f, 1e-5f);
                     EXPECT_NEAR(glm::length(e->transform.position() - Vec3(-1, 1.05f, 4)), 0.0f, 1e-5f);
                     EXPECT_NEAR(math::Angle(e->transform.rotation(), parent->rotation()), 0.0f, 1e-2f)
                         << "with its parent's orientation";
                     EXPECT_EQ(e->transform.localScale(), Vec3(1.0f));
                     // The two waits enclose the lifetime of 2 s: the effect is there at 1.95 s
                     // and gone by 2.05 s.
                     te.Seconds(1.95, kDt);
                     EXPECT_TRUE(e);
                     te.Seconds(0.1, kDt);
                     EXPECT_FALSE(e);
                 }},
        EdgeCase{"the attached form keeps the parent's frame for the position", nullptr,
                 [](ParticleManagerTest& t, TestEngine&) {
                     Transform* parent = t.Find("T");
                     // A scale other than 1 separates the two rules checked below: the position is
                     // taken in the parent's scaled frame, while the size is not.
                     parent->SetLocalScale(Vec3(2.0f));
                     GameObject* e =
                         t.manager->CreateParticle(ParticleType::Sparks, Vec3(1, 0, 0), parent, 2.0f);
                     ASSERT_NE(e, nullptr);
                     EXPECT_EQ(e->transform.localPosition(), Vec3(1, 0, 0));
                     // One unit along the parent's right, which points along world -z, times its scale.
                     EXPECT_NEAR(glm::length(e->transform.position() - Vec3(-1, 2, 2)), 0.0f, 1e-4f);
                     // Under a parent scaled by 2 the effect's own scale has to become 0.5 for its
                     // world size to stay 1.
                     EXPECT_NEAR(glm::length(e->transform.lossyScale() - Vec3(1.0f)), 0.0f, 1e-4f)
                         << "attached keeping its world size";
                 }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ParticleManagerTest, AKindWithoutAnEntryMakesNothingAndSaysNothing) {
    // Sparks is the only kind listed, so each request below asks for a kind with no entry, between
    // them through the static and the member forms.
    UseCatalogue({{"m_Particles", {{{"m_EffectType", "Sparks"}, {"m_Kessen", Inline("S")}}}}});
    LogCapture log;
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::JumpCircle, Vec3(0.0f), 2.0f), nullptr);
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::Null, Vec3(0.0f), Find("P"), 2.0f), nullptr);
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::JumpTrail, Vec3(0.0f), Vec3(1.0f), Find("P"), 2.0f),
              nullptr);
    EXPECT_EQ(manager->EffectEmission(ParticleType::HitGround, Vec3(0.0f), 5, 1.0f), nullptr);
    EXPECT_EQ(manager->CreateParticle(ParticleType::HitGround, Vec3(0.0f), Find("P"), 1.0f, 0.5f), nullptr);
    // A kind left out of the catalogue is a legal choice and stays silent, unlike an entry whose
    // template cannot be found, which warns.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ParticleManagerTest, AMissingTemplateMakesNothingWithOneWarning) {
    // With no m_Kessen in the entry, the name is looked up under "Particles/", where nothing
    // matches it.
    UseCatalogue({{"m_Particles", {{{"m_EffectType", "Sparks"}, {"m_KessenString", "NoSuchEffect"}}}}});
    LogCapture log;
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(0.0f), 2.0f), nullptr);
    // A second request through another overload: the failed lookup has to be remembered across
    // both to keep the log at one warning.
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(0.0f), Find("P"), 2.0f), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << "once per template, not once per request";
    const std::string line = log.Entries().front().text;
    EXPECT_NE(line.find("\"Particles/NoSuchEffect\""), std::string::npos) << line;
}

TEST_F(ParticleManagerTest, WithoutAManagerNothingIsMade) {
    Destroy(manager->gameObject());
    // Lets the destruction finish, so the calls below find neither an instance nor a manager in
    // the scene.
    te.Frames(1);
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(0.0f), 2.0f), nullptr);
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(0.0f), Find("P"), 2.0f), nullptr);
}

TEST_F(ParticleManagerTest, TheLastManagerCreatedWinsAndAGoneOneIsFoundAgain) {
    GameObject* second = te->CreateObject("Second");
    // Registers itself as the instance as soon as it is added; no frame is needed in between.
    auto* m2 = second->AddComponent<ParticleManager>();
    EXPECT_EQ(ParticleManager::m_Instance.Get(), m2);
    // This manager was added in code, not loaded from scene data that names a catalogue, so it
    // gets its own before an effect is asked of it.
    m2->m_Parameters = DataParticleManager::FromJson(
        {{"m_Particles", {{{"m_EffectType", "Sparks"}, {"m_Kessen", Inline("FromTheSecond")}}}}}, "second");
    EXPECT_EQ(ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(0.0f), 1.0f)->name, "FromTheSecond");
    Destroy(second);
    te.Frames(1);
    // The instance was the second manager, now destroyed, so this call has to find the first one
    // again. The name "Sparks" comes from the game's catalogue and proves which manager answered.
    GameObject* e = ParticleManager::CreateEffect(ParticleType::Sparks, Vec3(0.0f), 1.0f);
    ASSERT_NE(e, nullptr) << "the scene's own manager serves again";
    EXPECT_EQ(e->name, "Sparks");
}

TEST_F(ParticleManagerTest, TheDelayedFormSetsTheStartDelay) {
    struct {
        // A negative delay is raised to 0: -1 gives 0, while 0.7 is passed on unchanged.
        float delay, expected;
    } cases[] = {{0.7f, 0.7f}, {0.0f, 0.0f}, {-1.0f, 0.0f}};
    for (auto c : cases) {
        GameObject* e =
            manager->CreateParticle(ParticleType::JumpTrail, Vec3(0.0f), Find("P"), 2.0f, c.delay);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ParticleManager::SystemOf(e)->startDelay, c.expected) << c.delay;
        EXPECT_EQ(e->transform.parent(), Find("P"));
    }
    // The checks fall on either side of the 0.5 s delay: no particles at 0.4 s, some at 0.6 s.
    GameObject* held = manager->CreateParticle(ParticleType::JumpTrail, Vec3(0.0f), Find("P"), 2.0f, 0.5f);
    te.Seconds(0.4, kDt);
    EXPECT_EQ(ParticleManager::SystemOf(held)->ParticleCount(), 0) << "nothing before the delay";
    te.Seconds(0.2, kDt);
    EXPECT_GT(ParticleManager::SystemOf(held)->ParticleCount(), 0);
}

TEST_F(ParticleManagerTest, EmissionEmitsTheCountAtOnceAndNothingOverTime) {
    // The 12 particles must exist as soon as the call returns, before any frame has run.
    GameObject* e = manager->EffectEmission(ParticleType::JumpTrail, Vec3(5, 0, 5), 12, 3.0f);
    ASSERT_NE(e, nullptr);
    ParticleSystem* s = ParticleManager::SystemOf(e);
    EXPECT_EQ(s->rateOverTime, 0.0f);
    EXPECT_EQ(s->ParticleCount(), 12);
    // Ten frames are about 0.17 s. A count still at 12 shows that the zero rate added none and
    // that none has expired yet.
    te.Frames(10, kDt);
    EXPECT_EQ(s->ParticleCount(), 12);
}

TEST_F(ParticleManagerTest, EveryKindOfTheGamesCatalogueMakesAParticleEffect) {
    LogCapture log;
    // Covers each kind but Null, which stands for no effect and has no entry.
    for (ParticleType type : {ParticleType::HitGround, ParticleType::Sparks, ParticleType::StunnedStars,
                              ParticleType::JumpCircle, ParticleType::JumpTrail}) {
        GameObject* e = ParticleManager::CreateEffect(type, Vec3(0, 1, 0), 2.0f);
        ASSERT_NE(e, nullptr) << ToString(type);
        // The copy carries the name of its kind. FeedbackRecorder recognises effects by these same
        // five names, so renaming a template would also blind it.
        EXPECT_EQ(e->name, ToString(type));
        ParticleSystem* s = ParticleManager::SystemOf(e);
        ASSERT_NE(s, nullptr) << ToString(type);
    }
    // Three frames are 0.05 s, far less than the 2 s lifetime, so all five effects are still in
    // the scene when their particles are counted.
    te.Frames(3, kDt);
    for (ParticleSystem* s : FindObjectsOfType<ParticleSystem>())
        EXPECT_GT(s->ParticleCount(), 0) << s->gameObject()->name << " shows something at once";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Entries().empty()) << log.Texts().front();
}

// A faulty catalogue and a fragment the error text must contain. The fragment names the key, entry
// or value at fault, so a refusal for some other reason does not pass.
struct BadCatalogue {
    const char* what;
    Json data;
    const char* says;
};

// Needs no engine or scene: FromJson works on the data alone and reports problems by throwing.
class ParticleCatalogueErrors : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(ParticleCatalogueErrors, AreRefusedWithAClearReason) {
    try {
        // The path is only a label for the error message; the data comes from the table and no
        // such file is read.
        DataParticleManager::FromJson(GetParam().data, "data/Broken.json");
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        ADD_FAILURE() << GetParam().what << ": accepted";
    } catch (const std::runtime_error& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("data/Broken.json"), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    }
}

// A kind may be given by name or by number. The last two rows use the valid number 2, so that the
// fault lies in the other key alone. A misspelt key is refused rather than skipped, since it would
// otherwise leave the entry silently without its template.
INSTANTIATE_TEST_SUITE_P(
    Table, ParticleCatalogueErrors,
    ::testing::Values(
        BadCatalogue{"no list", Json::object(), "\"m_Particles\" array"},
        BadCatalogue{"an unknown kind", {{"m_Particles", {{{"m_EffectType", "Smoke"}}}}}, "m_Particles[0]"},
        BadCatalogue{
            "a number out of the list", {{"m_Particles", {{{"m_EffectType", 6}}}}}, "not a particle type"},
        BadCatalogue{
            "no kind", {{"m_Particles", {{{"m_KessenString", "Sparks"}}}}}, "\"m_EffectType\" is missing"},
        BadCatalogue{"a template that is not an object",
                     {{"m_Particles", {{{"m_EffectType", 2}, {"m_Kessen", "Sparks"}}}}},
                     "\"m_Kessen\" must be an object"},
        BadCatalogue{"a misspelt key",
                     {{"m_Particles", {{{"m_EffectType", 2}, {"m_KesenString", "Sparks"}}}}},
                     "unknown key \"m_KesenString\""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ParticleCatalogue, ASceneNamingAMissingCatalogueFailsWithOneError) {
    TestEngine te;
    LogCapture log;
    // The error is expected, so it is kept from being echoed; the capture still records it for the
    // checks below.
    Log::SetEcho(false);
    te->RegisterScene(
        "Bad",
        Json{{"objects",
              {{{"name", "ParticleManager"},
                {"components", {{{"type", "ParticleManager"}, {"m_Parameters", "NoSuchCatalogue"}}}}}}}});
    EXPECT_FALSE(te->LoadSceneNow("Bad"));
    // Restored before the first ASSERT, which could leave the test early and keep the echo off for
    // the tests after it.
    Log::SetEcho(true);
    // Exactly one error: the failed field must not be reported again by the component or by the
    // scene load around it.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    const std::string line = log.Entries().front().text;
    // The message has to name both the field and the missing catalogue, so that whoever edits the
    // scene can find the wrong entry.
    EXPECT_NE(line.find("field 'm_Parameters'"), std::string::npos) << line;
    EXPECT_NE(line.find("NoSuchCatalogue"), std::string::npos) << line;
}
