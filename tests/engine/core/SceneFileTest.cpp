// Scene files: fields set by name, references by path, templates with
// overrides, copies of live objects, and broken files that load nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/TestEngine.h"

namespace {
enum class Mood { Calm = 0, Angry = 1, Sleepy = 2 };

// One member for each kind of value the scene files set. The defaults are zero, empty or Calm, and
// the tests expect other values, so a field the loader skipped shows up.
struct FieldedItem : Component {
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Vec2 v2{0.0f};
    Vec3 v3{0.0f};
    Quat rot = kQuatIdentity;
    Mood mood = Mood::Calm;
    std::vector<float> weights;
    std::vector<std::string> names;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    // The file names an object by path, and the reference resolves to the FieldedItem on it. An
    // object without one is an error, as the WrongRefType case expects.
    Ref<FieldedItem> peer;
    std::vector<Ref<GameObject>> list;
};
struct FieldedChildItem : FieldedItem {
    int extra = 0;
};

// Hooks in the order they ran. The broken-file test requires this to stay empty, which proves that
// a failed load never got as far as running a hook.
std::vector<std::string> g_LoadHooks;
struct LoadProbe : Component {
    void OnCreate() override { g_LoadHooks.push_back("Create"); }
    void OnEnable() override { g_LoadHooks.push_back("Enable"); }
    void OnStart() override { g_LoadHooks.push_back("Start"); }
    void OnDestroy() override { g_LoadHooks.push_back("Destroy"); }
};

// The strings are the keys a scene file uses. A key that is not registered fails the whole load,
// so a new member that files should set needs a line here too.
HH_COMPONENT(FieldedItem)
    .Field("flag", &FieldedItem::flag)
    .Field("count", &FieldedItem::count)
    .Field("speed", &FieldedItem::speed)
    .Field("label", &FieldedItem::label)
    .Field("v2", &FieldedItem::v2)
    .Field("v3", &FieldedItem::v3)
    .Field("rot", &FieldedItem::rot)
    .Field("mood", &FieldedItem::mood)
    .Field("weights", &FieldedItem::weights)
    .Field("names", &FieldedItem::names)
    .Field("target", &FieldedItem::target)
    .Field("anchor", &FieldedItem::anchor)
    .Field("peer", &FieldedItem::peer)
    .Field("list", &FieldedItem::list);
// Naming the base makes its registered fields available as well: the Derived object sets both
// count, from FieldedItem, and extra.
HH_COMPONENT_DERIVED(FieldedChildItem, FieldedItem).Field("extra", &FieldedChildItem::extra);
HH_COMPONENT(LoadProbe);

// Compares with a tolerance because rotated vectors pick up rounding errors that an exact
// comparison would reject.
void ExpectVec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneFiles : public ::testing::Test {
protected:
    static EngineConfig Config() {
        EngineConfig c;
        // The macro must expand to a string literal, since it is joined to the folder name by
        // standing next to it.
        c.contentDir = HATHEIST_TEST_FIXTURES "/scenes";
        return c;
    }
    void SetUp() override { g_LoadHooks.clear(); }
    void TearDown() override { Assets::SetContentDir(m_OldContent); }
    // Returns null both when the path finds no object and when the object has no FieldedItem. Most
    // callers dereference the result directly, so use it with paths the fixture is known to
    // contain.
    FieldedItem* ItemAt(const std::string& path) {
        GameObject* go = FindGameObject(path);
        return go ? go->GetComponent<FieldedItem>() : nullptr;
    }
    // Must stay declared before te. Members are initialised in order of declaration, so this reads
    // the content folder before the engine with the test folder is built, and TearDown puts that
    // value back.
    std::string m_OldContent = Assets::ContentDir();
    TestEngine te{Config()};
};
}  // namespace

TEST_F(SceneFiles, FieldsAreSetByName) {
    ASSERT_TRUE(te->LoadSceneNow("Fields"));
    GameObject* holder = FindGameObject("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->tag, "Keeper");
    EXPECT_EQ(holder->layer, 5);
    ExpectVec(holder->transform.localPosition(), {1, 2, 3});
    ExpectVec(holder->transform.forward(), {1, 0, 0});  // yaw 90
    ExpectVec(holder->transform.localScale(), {2, 2, 2});

    auto* f = holder->GetComponent<FieldedItem>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->count, 7);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->label, "hello");
    EXPECT_EQ(f->v2, Vec2(1, 2));
    EXPECT_EQ(f->v3, Vec3(3, 4, 5));
    ExpectVec(f->rot * kForward, {0, -1, 0});  // pitch 90 turns forward down
    EXPECT_EQ(f->mood, Mood::Sleepy);
    EXPECT_EQ(f->weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(f->names, (std::vector<std::string>{"a", "b"}));

    GameObject* targets = FindGameObject("Targets");
    GameObject* inner = FindGameObject("Targets/Inner");
    ASSERT_NE(inner, nullptr);
    // Targets is switched off itself, and Inner only through it. Both are still found by path and
    // can be the target of references.
    EXPECT_FALSE(targets->activeSelf());
    EXPECT_FALSE(inner->activeInHierarchy());
    EXPECT_EQ(f->target.Get(), inner);
    EXPECT_EQ(f->anchor.Get(), &targets->transform);
    EXPECT_EQ(f->peer.Get(), inner->GetComponent<FieldedItem>());
    // A disabled component is still a valid target: the peer reference above points to this one.
    EXPECT_FALSE(inner->GetComponent<FieldedItem>()->enabled());
    ASSERT_EQ(f->list.size(), 3u);
    EXPECT_EQ(f->list[0].Get(), targets);
    // An empty entry keeps its place in the list, so the size is 3 and Holder stays at index 2.
    EXPECT_FALSE(f->list[1]);
    EXPECT_EQ(f->list[2].Get(), holder);

    auto* d = FindGameObject("Derived")->GetComponent<FieldedChildItem>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count, 3) << "fields of the base type";
    EXPECT_EQ(d->extra, 9);
}

TEST_F(SceneFiles, TemplatesWithOverrides) {
    ASSERT_TRUE(te->LoadSceneNow("Templates"));
    // Both instances get the same checks on their internal references, so a reference that led
    // from one crate into the other would fail for at least one of them.
    for (const char* name : {"Crate A", "Crate B"}) {
        SCOPED_TRACE(name);
        GameObject* crate = FindGameObject(name);
        ASSERT_NE(crate, nullptr);
        GameObject* lid = FindGameObject(std::string(name) + "/Lid");
        ASSERT_NE(lid, nullptr);
        auto* c = crate->GetComponent<FieldedItem>();
        auto* l = lid->GetComponent<FieldedItem>();
        ASSERT_EQ(crate->GetComponents<FieldedItem>().size(), 1u) << "instance components merge into the template's";
        EXPECT_EQ(c->label, "crate");
        // Paths inside a template are relative to its own root, per instance.
        EXPECT_EQ(c->target.Get(), lid);
        EXPECT_EQ(c->anchor.Get(), &crate->transform);
        EXPECT_EQ(c->peer.Get(), l);
        EXPECT_EQ(l->target.Get(), crate);
        EXPECT_EQ(l->peer.Get(), c);
    }
    GameObject* a = FindGameObject("Crate A");
    ExpectVec(a->transform.position(), {5, 0, 0});
    EXPECT_FLOAT_EQ(a->GetComponent<FieldedItem>()->speed, 3.0f);
    ASSERT_EQ(a->GetComponent<FieldedItem>()->list.size(), 1u);
    // This entry names an object outside the crate, so it cannot be resolved from the template's
    // own root like the references above.
    EXPECT_EQ(a->GetComponent<FieldedItem>()->list[0].Get(), FindGameObject("Elsewhere"));
    ExpectVec(FindGameObject("Crate A/Lid")->transform.localPosition(), {0, 2, 0});
    EXPECT_EQ(ItemAt("Crate A/Lid")->count, 4);
    EXPECT_EQ(ItemAt("Crate A/Lid")->label, "lid") << "an override keeps the fields it does not name";
    EXPECT_EQ(FindGameObject("Crate A/Lid/Knob")->tag, "Knob");
    // Crate B is the control. If Crate A's overrides had changed the shared template, its lid
    // would be at height 2 with a count of 4 instead of 1 and 0.
    ExpectVec(FindGameObject("Crate B/Lid")->transform.localPosition(), {0, 1, 0});
    EXPECT_EQ(ItemAt("Crate B/Lid")->count, 0);
    EXPECT_EQ(FindGameObject("Crate B/Lid/Knob")->tag, "Untagged");
}

TEST_F(SceneFiles, InstantiateATemplate) {
    GameObject* parent = te->CreateObject("Parent");
    GameObject* crate = te->InstantiateTemplate("Crate", &parent->transform);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform.parent(), &parent->transform);
    EXPECT_EQ(FindGameObject("Parent/Crate"), crate);
    auto* c = crate->GetComponent<FieldedItem>();
    // The lookup starts at the crate itself, since the crate hangs under Parent and the reference
    // must point to the lid of this instance.
    EXPECT_EQ(c->target.Get(), crate->transform.Find("Lid")->gameObject());

    // One template does not exist, the other is not valid JSON. Both give null and a single error.
    for (const char* broken : {"NoSuchTemplate", "HugeCrate"}) {
        SCOPED_TRACE(broken);
        LogCapture log;
        Log::SetEcho(false);
        EXPECT_EQ(te->InstantiateTemplate(broken), nullptr);
        Log::SetEcho(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    // The failed attempt must not leave a half-built object in the scene.
    EXPECT_EQ(FindGameObject("HugeCrate"), nullptr);
}

TEST_F(SceneFiles, InstantiateALiveObjectPointsInsideTheCopy) {
    ASSERT_TRUE(te->LoadSceneNow("Templates"));
    GameObject* original = FindGameObject("Crate A");
    // Moves the original away from the (5, 0, 0) its file gives it. The copy turning up at x = 7
    // shows that it is made from the live object and not from the file again.
    original->transform.SetLocalPosition({7, 0, 0});
    GameObject* copy = te->Instantiate(original);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    // Goes through the copy's own transform, because a lookup from the top of the scene could
    // return the original's lid.
    GameObject* copyLid = copy->transform.Find("Lid")->gameObject();
    ASSERT_NE(copyLid, nullptr);
    EXPECT_NE(copyLid, FindGameObject("Crate A/Lid"));
    ExpectVec(copy->transform.localPosition(), {7, 0, 0});
    EXPECT_EQ(copyLid->transform.Find("Knob")->gameObject()->tag, "Knob");

    auto* c = copy->GetComponent<FieldedItem>();
    auto* l = copyLid->GetComponent<FieldedItem>();
    EXPECT_FLOAT_EQ(c->speed, 3.0f);
    // The count of 4 came from an override in the scene file, so overrides carry over into copies
    // too.
    EXPECT_EQ(l->count, 4);
    EXPECT_EQ(c->target.Get(), copyLid) << "references inside the copy point to the copy";
    EXPECT_EQ(c->anchor.Get(), &copy->transform);
    EXPECT_EQ(c->peer.Get(), l);
    EXPECT_EQ(l->peer.Get(), c);
    ASSERT_EQ(c->list.size(), 1u);
    EXPECT_EQ(c->list[0].Get(), FindGameObject("Elsewhere")) << "references outside keep their target";

    // The copy is independent of its original.
    Destroy(original);
    te.Frames(1);
    EXPECT_TRUE(IsAlive(copy));
    // Had the reference still led to the original's lid, it would be empty now that the original
    // is destroyed.
    EXPECT_EQ(c->target.Get(), copyLid);
}

TEST_F(SceneFiles, BrokenFilesFailWithOneErrorAndLoadNothing) {
    struct Case {
        const char* scene;
        std::vector<std::string> mentions;  // file, object path, field, reason
    };
    // Each row names a scene and the fragments its message must contain. A fault inside a template
    // has to name the template's file and the scene that used it, so the person fixing it can find
    // both.
    const Case cases[] = {
        {"BrokenJson", {"scenes/BrokenJson.json", "JSON"}},
        // A number beyond a double is a JSON error like any other.
        {"HugeNumber", {"scenes/HugeNumber.json", "not valid JSON", "1e400"}},
        {"HugeTemplate",
         {"scenes/HugeTemplate.json", "'Holder/Item'", "templates/HugeCrate.json", "not valid JSON"}},
        {"UnknownComponent", {"scenes/UnknownComponent.json", "'Holder/Item'", "NoSuchComponent"}},
        {"UnknownField", {"scenes/UnknownField.json", "'Holder/Item'", "'sped'"}},
        {"WrongType", {"scenes/WrongType.json", "'Holder/Item'", "'speed'", "wrong type"}},
        {"FractionalCount", {"scenes/FractionalCount.json", "'Holder/Item'", "'count'", "whole number"}},
        {"WrongVector", {"scenes/WrongVector.json", "'Holder/Item'", "'position'", "wrong type"}},
        {"MissingPath", {"scenes/MissingPath.json", "'Holder/Item'", "'target'", "'Nowhere/Thing'"}},
        {"WrongRefType", {"scenes/WrongRefType.json", "'Holder/Item'", "'peer'", "'Plain'"}},
        {"MissingTemplate", {"scenes/MissingTemplate.json", "'Holder/Item'", "NoSuchTemplate"}},
        {"BrokenTemplate",
         {"templates/BadCrate.json", "scenes/BrokenTemplate.json", "'BadCrate/Lid'", "'colour'"}},
        {"LostRefTemplate",
         {"templates/LostRef.json (in scenes/LostRefTemplate.json)", "'Holder/LostRef/Lid'", "'target'",
          "'Missing'"}},
        {"NoSuchScene", {"scenes/NoSuchScene.json"}},
    };
    // A good scene is loaded first and must still be there, unchanged, after every failed load. It
    // also means each case starts from the same state.
    ASSERT_TRUE(te->LoadSceneNow("Fields"));
    te.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        g_LoadHooks.clear();
        LogCapture log;
        Log::SetEcho(false);
        // Queued, so the file is loaded and fails at the end of the frame run below. The capture
        // must stay open until then.
        te->LoadScene(c.scene);
        te.Frames(1);
        Log::SetEcho(true);
        // An assertion that stops the test, because the next lines read the first entry.
        ASSERT_EQ(log.Entries().size(), 1u);
        const std::string& line = log.Entries()[0].text;
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // Fragments are looked up one by one, so their order and the words between them may change
        // without breaking the test.
        for (const std::string& m : c.mentions) EXPECT_NE(line.find(m), std::string::npos) << m << " in: " << line;
        EXPECT_TRUE(g_LoadHooks.empty()) << "no hooks of the broken scene ran";
        EXPECT_EQ(te->ActiveSceneName(), "Fields");
        EXPECT_EQ(te->LoadedScenes().size(), 1u);
        EXPECT_NE(FindGameObject("Holder"), nullptr);
        EXPECT_EQ(FindGameObject("Probe"), nullptr);
    }
}

TEST_F(SceneFiles, ReferencesDoNotReachIntoTheOutgoingScene) {
    te->RegisterScene("Old", Json::parse(R"({"objects":[{"name":"Shared"}]})"));
    // User refers to Shared, which this scene does not contain, so the load depends on what other
    // objects may be named.
    te->RegisterScene("New", Json::parse(R"({"objects":[
        {"name":"User","components":[{"type":"FieldedItem","target":"Shared"}]}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Old"));
    LogCapture log;
    Log::SetEcho(false);
    // Shared is still alive when New is read, but a single load is about to destroy it. Accepting
    // the path would leave User with an empty reference, so the load has to fail instead.
    te->LoadScene("New");
    te.Frames(1);
    Log::SetEcho(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "'Shared' goes with the old scene";
    EXPECT_EQ(te->ActiveSceneName(), "Old");

    // Objects that outlive the load may be named: persistent ones, and the
    // loaded scenes' for an additive load.
    ASSERT_TRUE(te->LoadSceneNow("New", LoadSceneMode::Additive));
    EXPECT_EQ(ItemAt("User")->target.Get(), FindGameObject("Shared"));
    // Moves Shared into the persistent scene, so the same single load of New that failed above now
    // succeeds.
    DontDestroyOnLoad(FindGameObject("Shared"));
    ASSERT_TRUE(te->LoadSceneNow("New"));
    EXPECT_EQ(ItemAt("User")->target.Get(), FindGameObject("Shared"));
    EXPECT_TRUE(FindGameObject("Shared")->scene()->IsPersistent());
}

TEST(ContentNames, ATemplateNameCannotClimbOutOfTheContentFolder) {
    TestEngine te;
    // Tries the climb at the start of the name, behind a folder, and with backslashes. The check
    // on the message makes sure the name itself was refused, and not merely that no such file was
    // found.
    for (const char* name : {"../../etc/passwd", "Particles/../../x", "a\\..\\..\\b"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Log::SetEcho(false);
        EXPECT_EQ(te->InstantiateTemplate(name), nullptr);
        Log::SetEcho(true);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find("not a name inside the content folder"), std::string::npos)
            << log.Entries()[0].text;
    }
    EXPECT_FALSE(AssetStore::IsContentName("/etc/passwd"));
    EXPECT_FALSE(AssetStore::IsContentName(".."));
    EXPECT_TRUE(AssetStore::IsContentName("templates/Player.json"));
    // Only a path part that is exactly two dots is refused. Dots within a longer part, as in "..x"
    // or "a..b.json", are ordinary names.
    EXPECT_TRUE(AssetStore::IsContentName("templates/..x/a..b.json"));
}
