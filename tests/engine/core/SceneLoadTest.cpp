// Scene changes: when single and additive loads take effect, what survives
// them, and asynchronous unloads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "support/TestEngine.h"

namespace {
// Frame numbers of each hook, per object name.
std::vector<std::string> g_Events;

struct SceneProbe : Component {
    std::string loadOnFrame;  // "N:Scene" asks for a load from OnFrame of frame N
    // Gives entries such as "InA.Destroy@3": object, hook and frame number. The tests compare
    // these strings exactly, so the format is part of what they check.
    void Rec(const std::string& what) { g_Events.push_back(name() + "." + what + "@" + std::to_string(Time::frameCount())); }
    void OnCreate() override { Rec("Create"); }
    void OnStart() override { Rec("Start"); }
    void OnDestroy() override { Rec("Destroy"); }
    void OnFrame() override {
        // Recorded once per component, so later frames add nothing to the event list and the
        // expected lists stay short.
        if (!m_FirstFrameSeen) Rec("FirstFrame");
        m_FirstFrameSeen = true;
        if (!loadOnFrame.empty()) {
            // For "3:B" the part before the colon is 3 and the part after it is "B", so frame 3
            // asks for scene B. The text must begin with a number, or stoll throws.
            auto colon = loadOnFrame.find(':');
            if (std::stoll(loadOnFrame.substr(0, colon)) == Time::frameCount())
                SceneManager::LoadScene(loadOnFrame.substr(colon + 1));
        }
    }
    bool m_FirstFrameSeen = false;
};
HH_COMPONENT(SceneProbe).Field("loadOnFrame", &SceneProbe::loadOnFrame);

// Runs an action once, from OnFrame (that is, inside a frame).
struct Caller : Component {
    std::function<void()> action;
    void OnFrame() override {
        // Empties the member before the call. The action therefore runs once, an action that
        // stores a new one keeps it for the next frame, and the function object stays alive while
        // it runs.
        if (action) std::exchange(action, nullptr)();
    }
};

Json SceneWith(const std::string& object, const std::string& load = "") {
    Json probe = {{"type", "SceneProbe"}};
    // Left out when empty, so the probe keeps its default and never asks for a load.
    if (!load.empty()) probe["loadOnFrame"] = load;
    return Json{{"objects", Json::array({Json{{"name", object}, {"components", Json::array({probe})}}})}};
}

// Keeps the order it is given, and the tests compare it, so they also check the order in which
// scenes were loaded.
std::vector<std::string> Names(const std::vector<Scene*>& scenes) {
    std::vector<std::string> out;
    for (Scene* s : scenes) out.push_back(s->name);
    return out;
}

class SceneLoads : public ::testing::Test {
protected:
    void SetUp() override {
        g_Events.clear();
        // A asks for B by itself in frame 3. A test that stays in A that long ends up in B, even
        // without a load of its own.
        te->RegisterScene("A", SceneWith("InA", "3:B"));
        te->RegisterScene("B", SceneWith("InB"));
        te->RegisterScene("C", SceneWith("InC"));
    }
    TestEngine te;
};
}  // namespace

using Strings = std::vector<std::string>;

TEST_F(SceneLoads, SingleLoadTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(te->LoadSceneNow("A"));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
    te.Frames(2);
    g_Events.clear();
    te.Frames(1);  // frame 3 asks for B
    // The old scene is torn down before the new one is created, both within frame 3. Start is
    // absent because it waits until frame 4, as the last check shows.
    EXPECT_EQ(g_Events, (Strings{"InA.Destroy@3", "InB.Create@3"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    EXPECT_EQ(Names(te->LoadedScenes()), Strings{"B"});
    EXPECT_EQ(FindGameObject("InA"), nullptr);
    g_Events.clear();
    te.Frames(1);
    EXPECT_EQ(g_Events, (Strings{"InB.Start@4", "InB.FirstFrame@4"}));
}

TEST_F(SceneLoads, PersistentObjectsSurviveSingleLoads) {
    ASSERT_TRUE(te->LoadSceneNow("A"));
    GameObject* keeper = te->CreateObject("Keeper");
    GameObject* child = te->CreateObject("Child", &keeper->transform);
    keeper->AddComponent<SceneProbe>();
    DontDestroyOnLoad(child);  // moves its whole root
    // Tells whether the object is still alive. It is checked before the raw pointers are used,
    // which would dangle if the keeper had gone.
    Ref<GameObject> keeperRef = keeper;
    // Covers frame 3, in which A loads B. With the load of C in frame 4, the keeper has to survive
    // two single loads.
    te.Frames(3);
    te->LoadScene("C");
    te.Frames(1);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(keeper->scene(), te->PersistentScene());
    EXPECT_EQ(child->scene(), te->PersistentScene());
    EXPECT_EQ(FindGameObject("Keeper/Child"), child);
    EXPECT_EQ(Names(te->LoadedScenes()), Strings{"C"});
    // Looks for a destroy in frame 4 only, the frame in which C replaced B.
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "Keeper.Destroy@4"), 0);
}

TEST_F(SceneLoads, AdditiveLoadsAndAsyncUnloads) {
    ASSERT_TRUE(te->LoadSceneNow("B"));
    te->LoadScene("C", LoadSceneMode::Additive);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("C")) << "nothing changes before the end of the frame";
    te.Frames(1);
    EXPECT_EQ(Names(te->LoadedScenes()), (Strings{"B", "C"}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B") << "an additive load keeps the active scene";
    EXPECT_NE(FindGameObject("InB"), nullptr);
    EXPECT_NE(FindGameObject("InC"), nullptr);

    g_Events.clear();
    // Placed in B on purpose, so that it outlives the unload of C and can be used again further
    // down.
    auto* caller = te->CreateObject("Caller", nullptr, te->GetScene("B"))->AddComponent<Caller>();
    caller->action = [] { SceneManager::UnloadSceneAsync("C"); };
    te.Frames(1);  // frame 2 asks
    EXPECT_TRUE(SceneManager::IsSceneLoaded("C")) << "an unload finishes in a later frame";
    te.Frames(1);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("C"));
    EXPECT_EQ(FindGameObject("InC"), nullptr);
    // The request came in frame 2 and the objects were destroyed in frame 3, once.
    EXPECT_EQ(std::count(g_Events.begin(), g_Events.end(), "InC.Destroy@3"), 1);
    EXPECT_NE(FindGameObject("InB"), nullptr);

    // Unloading the active scene hands the role to the next one loaded.
    te->LoadScene("C", LoadSceneMode::Additive);
    te.Frames(1);
    // The caller asks for the unload of its own scene. It is destroyed along with B, so the
    // pointer must not be used after the next frames.
    caller->action = [] { SceneManager::UnloadSceneAsync("B"); };
    te.Frames(2);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "C");

    // A single load replaces every loaded scene.
    te->LoadScene("B", LoadSceneMode::Additive);
    te.Frames(1);
    te->LoadScene("A");
    te.Frames(1);
    EXPECT_EQ(Names(te->LoadedScenes()), Strings{"A"});
}

TEST_F(SceneLoads, AnUnloadOfAnOverlayThatASingleLoadReplacedIsDoneWithIt) {
    // An overlay's way out: unload itself, then load the next scene, in one frame.
    te->RegisterScene("D", SceneWith("InD"));
    ASSERT_TRUE(te->LoadSceneNow("B"));
    te->LoadScene("C", LoadSceneMode::Additive);
    te.Frames(1);
    LogCapture log;
    // Lives in the overlay itself, so the object that makes both requests is destroyed by the
    // second one.
    auto* caller = te->CreateObject("Caller", nullptr, te->GetScene("C"))->AddComponent<Caller>();
    caller->action = [] {
        SceneManager::UnloadSceneAsync("C");
        SceneManager::LoadScene("D");
    };
    // The single load replaces C at the end of the first frame. The unload comes due only after
    // that, when C is already gone, and must then pass without a complaint.
    te.Frames(3);
    EXPECT_EQ(Names(te->LoadedScenes()), Strings{"D"});
    EXPECT_FALSE(log.Contains("Unload of scene 'C', which is not loaded"));

    // An unload of a scene that is not there is still reported.
    te->LoadScene("C", LoadSceneMode::Additive);
    te.Frames(1);
    // B was replaced by D long before, so nothing removed it between the request and its turn, and
    // the message is due.
    SceneManager::UnloadSceneAsync("B");
    te.Frames(2);
    EXPECT_TRUE(log.Contains("Unload of scene 'B', which is not loaded"));
    EXPECT_EQ(Names(te->LoadedScenes()), (Strings{"D", "C"}));
}

TEST_F(SceneLoads, ObjectsCreatedInCodeJoinTheActiveScene) {
    ASSERT_TRUE(te->LoadSceneNow("B"));
    // Neither a parent nor a scene is given, so the active scene takes the object.
    GameObject* go = CreateGameObject("Made");
    EXPECT_EQ(go->scene(), te->GetScene("B"));
    EXPECT_EQ(FindGameObject("Made"), go);
    te->LoadScene("C");
    te.Frames(1);
    EXPECT_EQ(FindGameObject("Made"), nullptr) << "it goes with its scene";
}

TEST_F(SceneLoads, LoadNowAskedForDuringAFrameWaitsForItsEnd) {
    ASSERT_TRUE(te->LoadSceneNow("C"));
    GameObject* host = te->CreateObject("Host");
    // Keeps the caller out of C, so the load it asks for does not destroy it.
    DontDestroyOnLoad(host);
    auto* caller = host->AddComponent<Caller>();
    bool stillC = false;
    caller->action = [&] {
        te->LoadSceneNow("B");
        // Read straight after the request, still inside the frame. Checking after Frames would see
        // B and could not tell a load that waited from one that did not.
        stillC = SceneManager::GetActiveSceneName() == "C";
    };
    te.Frames(1);
    EXPECT_TRUE(stillC);  // nothing was torn down under the running frame
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
}
