// Lifetime edge cases: hooks that create, move, add or load while objects
// are being destroyed or scenes loaded. Nothing live may be freed, nothing
// dead may linger, and every hook pair stays balanced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Json.h"
#include "support/TestEngine.h"

namespace {
struct Counts {
    int enables = 0, disables = 0, destroys = 0, frames = 0;
};
// Global because the components that bump these counts are gone by the time a test reads them. It
// outlives each test, so SetUp zeroes it.
Counts g_Spawned;
// The object Make created last. It tests false once that object has been destroyed, which is how
// the tests tell a survivor from a casualty without touching freed memory.
Ref<GameObject> g_Made;

// What a hook of the dying object leaves behind.
struct Spawned : Component {
    void OnEnable() override { ++g_Spawned.enables; }
    void OnDisable() override { ++g_Spawned.disables; }
    void OnDestroy() override { ++g_Spawned.destroys; }
    void OnFrame() override { ++g_Spawned.frames; }
};

// What Doer does while its object goes away. AddComponentOnDisable acts from OnDisable, the other
// four from OnDestroy, so the two stages of teardown are both disturbed.
enum class Deed { SpawnRoot, SpawnUnderSelf, SpawnUnderParent, AddComponentOnDisable, DetachSelf };

struct Doer : Component {
    Deed deed = Deed::SpawnRoot;
    void OnDisable() override {
        if (deed == Deed::AddComponentOnDisable) gameObject()->AddComponent<Spawned>();
    }
    void OnDestroy() override {
        switch (deed) {
            case Deed::SpawnRoot:
                Make(nullptr);
                break;
            case Deed::SpawnUnderSelf:
                Make(&transform());
                break;
            case Deed::SpawnUnderParent:
                // Adds a sibling beneath a parent that, in the UnderParent case, is itself being
                // destroyed, so the list of children grows during the teardown.
                Make(transform().parent());
                break;
            case Deed::DetachSelf:
                transform().SetParent(nullptr);
                break;
            // Already acted in OnDisable, so nothing is left to do here.
            case Deed::AddComponentOnDisable:
                break;
        }
    }
    static void Make(Transform* parent) {
        GameObject* go = Engine::Get().CreateObject("Made", parent);
        go->AddComponent<Spawned>();
        g_Made = go;
    }
};

// Asks for an immediate load from its creation hook, or while it is torn down.
struct LoadsNow : Component {
    // Scene names to load from the matching hook; an empty string means that hook asks for
    // nothing.
    std::string onCreate, onDestroy;
    void OnCreate() override {
        if (!onCreate.empty()) Engine::Get().LoadSceneNow(onCreate);
    }
    void OnDestroy() override {
        if (!onDestroy.empty()) Engine::Get().LoadSceneNow(onDestroy);
    }
};
HH_COMPONENT(LoadsNow).Field("onCreate", &LoadsNow::onCreate).Field("onDestroy", &LoadsNow::onDestroy);

struct Plain : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
HH_COMPONENT(Plain);

Json Objects(Json list) { return Json{{"objects", std::move(list)}}; }
Json Obj(const std::string& name, Json components = Json::array()) {
    return Json{{"name", name}, {"components", std::move(components)}};
}

// Looks at root objects only, not at their children. A scene with no roots counts as alive.
bool AllRootsAlive(Scene* s) {
    for (GameObject* r : s->RootObjects())
        if (!r->IsAlive()) return false;
    return true;
}

class Lifetime : public ::testing::Test {
protected:
    void SetUp() override {
        g_Spawned = {};
        g_Made.Reset();
        te->RegisterScene("Empty", Objects(Json::array()));
        // Holds one live object, so the scene that replaces the dying one has something in its
        // root list to check.
        te->RegisterScene("Other", Objects(Json::array({Obj("InOther", {{{"type", "Plain"}}})})));
    }
    TestEngine te;
};

struct DeedCase {
    const char* label;
    Deed deed;
    bool byUnload;  // the whole scene goes with a single load, else Destroy(parent)
};

class DestroyHooks : public Lifetime, public ::testing::WithParamInterface<DeedCase> {};
}  // namespace

TEST_P(DestroyHooks, LeaveNothingLiveFreedNorDeadLingering) {
    const DeedCase& tc = GetParam();
    ASSERT_TRUE(te->LoadSceneNow("Empty"));
    GameObject* parent = te->CreateObject("Parent");
    GameObject* child = te->CreateObject("Child", &parent->transform);
    // The deed is set after AddComponent has returned. That works because only OnDisable and
    // OnDestroy read it, and neither runs before the teardown below.
    child->AddComponent<Doer>()->deed = tc.deed;
    te.Frames(1);

    // LoadScene only queues the load, which takes effect at the end of the next frame, so the
    // teardown in this branch happens inside the Frames call below.
    if (tc.byUnload)
        te->LoadScene("Other");
    else
        Destroy(parent);
    te.Frames(3);  // later frames walk the lists the destroyed objects were on

    // Detaching makes no Spawned component, so the counters say nothing here. What matters is that
    // a child that turned itself into a root in mid-destruction is still gone afterwards.
    if (tc.deed == Deed::DetachSelf) {
        EXPECT_EQ(FindGameObject("Child"), nullptr);
    } else {
        // Whatever the hook made or added went with the dying tree, through its own hooks.
        EXPECT_EQ(g_Spawned.destroys, 1);
        // Compares the pair instead of a fixed number, so it holds whether or not the late
        // component was ever enabled before it went. An OnEnable without its OnDisable, or the
        // reverse, fails.
        EXPECT_EQ(g_Spawned.enables, g_Spawned.disables);
        EXPECT_EQ(g_Spawned.frames, 0);
        EXPECT_FALSE(g_Made);
    }
    // Covers every scene the engine lists, not just the active one, because an object made or
    // detached during teardown could end up as a root elsewhere.
    for (Scene* s : te->AllScenes()) EXPECT_TRUE(AllRootsAlive(s)) << s->name;
    EXPECT_EQ(te->ActiveScene()->Find("Parent"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyHooks,
                         ::testing::Values(DeedCase{"RootDuringUnload", Deed::SpawnRoot, true},
                                           DeedCase{"UnderSelfDuringUnload", Deed::SpawnUnderSelf, true},
                                           DeedCase{"UnderSelf", Deed::SpawnUnderSelf, false},
                                           DeedCase{"UnderParent", Deed::SpawnUnderParent, false},
                                           DeedCase{"AddComponentOnDisable", Deed::AddComponentOnDisable,
                                                    false},
                                           DeedCase{"DetachSelf", Deed::DetachSelf, false},
                                           DeedCase{"DetachSelfDuringUnload", Deed::DetachSelf, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The counterpart of RootDuringUnload: there the new root goes with its scene, here only Parent's
// tree dies and the scene stays, so the new root must live on.
TEST_F(Lifetime, ARootMadeByADestroyHookOutsideTheDyingTreeStays) {
    ASSERT_TRUE(te->LoadSceneNow("Empty"));
    GameObject* parent = te->CreateObject("Parent");
    te->CreateObject("Child", &parent->transform)->AddComponent<Doer>()->deed = Deed::SpawnRoot;
    te.Frames(1);
    Destroy(parent);
    // Long enough for the destroy to be carried out and for the new object to run OnFrame at least
    // once, which the last check needs.
    te.Frames(2);
    ASSERT_TRUE(g_Made);
    EXPECT_EQ(g_Made->scene(), te->ActiveScene());
    EXPECT_EQ(g_Spawned.destroys, 0);
    EXPECT_GT(g_Spawned.frames, 0);
}

// A load asked for from a hook of a load in progress would free the objects
// that load is still walking; it waits for the end of the next frame instead.
TEST_F(Lifetime, LoadNowFromACreationHookOfALoadWaits) {
    te->RegisterScene("First",
                      Objects(Json::array({Obj("Loader", {{{"type", "LoadsNow"}, {"onCreate", "Other"}}}),
                                           Obj("After", {{{"type", "Plain"}}})})));
    // Both passes share one engine. The second begins with Other active, left by the first, so
    // each pass loads Empty before its log capture starts.
    for (bool fromFrame : {false, true}) {
        SCOPED_TRACE(fromFrame ? "load ending a frame" : "start-up load");
        ASSERT_TRUE(te->LoadSceneNow("Empty"));
        LogCapture log;
        if (fromFrame) {
            te->LoadScene("First");
            // First is loaded at the end of this frame, and the load its hook asks for waits one
            // frame more. First is therefore still the active scene after either branch.
            te.Frames(1);
        } else {
            ASSERT_TRUE(te->LoadSceneNow("First"));
        }
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "First");
        GameObject* after = FindGameObject("After");
        ASSERT_NE(after, nullptr);
        // After is listed behind Loader, the object that asks for the load. It must still be set
        // up completely, not cut off by the request.
        EXPECT_TRUE(after->GetComponent<Plain>()->isActiveAndEnabled());
        // Putting the load off is reported once, as a warning and not as an error.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        te.Frames(1);
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "Other");
        EXPECT_EQ(FindGameObject("After"), nullptr);
    }
}

TEST(LifetimeTeardown, LoadNowFromATeardownHookDoesNotGrowTheSceneList) {
    // Declared outside the block so that it is still capturing when the inner engine is destroyed
    // at the closing brace, which is when OnDestroy asks for the load.
    LogCapture log;
    {
        TestEngine inner;
        inner->RegisterScene("Other", Objects(Json::array({Obj("InOther", {{{"type", "Plain"}}})})));
        inner->RegisterScene(
            "Leaving", Objects(Json::array({Obj("L", {{{"type", "LoadsNow"}, {"onDestroy", "Other"}}})})));
        ASSERT_TRUE(inner->LoadSceneNow("Leaving"));
        inner.Frames(1);
    }
    // The request made during shutdown yields a single warning. If the scene were loaded anyway,
    // the engine would gain new objects while it is clearing its scenes.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
