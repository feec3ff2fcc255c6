// The frame order, physics stepping, destroy timing, weak references and
// activation, observed through probe components that record their calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "support/TestEngine.h"

namespace {
// One log for all probes and systems, in call order, so a test can compare the order across
// objects. Take empties it.
std::vector<std::string> g_Calls;

// Logs its hooks as the object's name, a dot and the hook. The steps' delta times are kept apart,
// because the log holds only names.
struct HookProbe : Component {
    bool withRoutine = false;
    std::vector<float> stepDeltas;
    void Rec(const char* hook) { g_Calls.push_back(name() + "." + hook); }
    void OnCreate() override { Rec("Create"); }
    void OnEnable() override { Rec("Enable"); }
    void OnStart() override {
        Rec("Start");
        // Started from OnStart, the routine first waits for the next frame, so "Routine" is not
        // logged in the frame that logs "Start".
        if (withRoutine) StartRoutine(Tick());
    }
    void OnPhysicsStep() override {
        Rec("Step");
        stepDeltas.push_back(Time::deltaTime());
    }
    void OnFrame() override { Rec("Frame"); }
    void OnLateFrame() override { Rec("Late"); }
    void OnDisable() override { Rec("Disable"); }
    void OnDestroy() override { Rec("Destroy"); }
    Routine Tick() {
        // Never finishes by itself. It ends only when the engine drops it together with its
        // component.
        for (;;) {
            co_await NextFrame{};
            Rec("Routine");
        }
    }
};

// Only OnFrame, inherited: the per-frame list must still find it.
struct FrameOnlyBase : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
// Declares no hook of its own, so looking only at the most derived class would miss OnFrame.
struct InheritsFrame : FrameOnlyBase {};

// Runs an action from its OnFrame on a chosen frame.
struct Actor : Component {
    // -1 matches no frame, so an Actor without a set frame only logs. The tests count the first
    // frame as 1.
    long long onFrame = -1;
    std::function<void()> action;
    void OnFrame() override {
        // Logged before the action runs, so whatever the action causes comes after this entry.
        g_Calls.push_back(name() + ".Frame");
        if (Time::frameCount() == onFrame && action) action();
    }
    void OnLateFrame() override { g_Calls.push_back(name() + ".Late"); }
};

// The calls so far, without the physics steps unless asked (their count
// depends on the frame time and has its own test).
std::vector<std::string> Take(bool withSteps = false) {
    std::vector<std::string> out;
    for (auto& c : g_Calls)
        if (withSteps || !c.ends_with(".Step")) out.push_back(c);
    // Each call returns only what happened since the last one. Steps left out of the result are
    // lost too, not kept for later.
    g_Calls.clear();
    return out;
}
int Count(const std::vector<std::string>& calls, const std::string& what) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override { g_Calls.clear(); }
    GameObject* Make(const std::string& name, Transform* parent = nullptr) { return te->CreateObject(name, parent); }
    TestEngine te;
};
}  // namespace

using Calls = std::vector<std::string>;

TEST_F(FrameLoop, HooksRunInFrameOrder) {
    auto* a = Make("A")->AddComponent<HookProbe>();
    a->withRoutine = true;
    // Create and Enable come straight from AddComponent, before any frame has run.
    EXPECT_EQ(Take(), (Calls{"A.Create", "A.Enable"}));

    // 1/30 s holds one fixed step: OnStart must come before the first step.
    te.Frames(1, 1.0f / 30.0f);
    EXPECT_EQ(Take(true), (Calls{"A.Start", "A.Step", "A.Frame", "A.Late"}));
    // The first frame used 20 of its 33.3 ms and left 13.3. With 33.3 more the accumulator holds
    // 46.7 ms, enough for two steps.
    te.Frames(1, 1.0f / 30.0f);
    EXPECT_EQ(Take(true), (Calls{"A.Step", "A.Step", "A.Frame", "A.Routine", "A.Late"}));

    // Destroy asked for between frames: no more hooks, then the end-of-frame pair.
    Destroy(a->gameObject());
    te.Frames(1, 1.0f / 30.0f);
    EXPECT_EQ(Take(), (Calls{"A.Disable", "A.Destroy"}));
    // The endless routine must go with its component, or it would resume on a destroyed object.
    EXPECT_EQ(te->RunningRoutineCount(), 0u);
}

TEST_F(FrameLoop, PhysicsStepsComeFromTheAccumulator) {
    struct Case {
        float dt;
        float timeScale;
        std::vector<int> steps;  // per frame, from the first frame
    };
    // At 1/60 s the first frame brings 16.7 ms, less than a 20 ms step, so it has none. Six frames
    // make 100 ms and five steps, then the pattern starts again. A time scale of 0.5 at 1/30 s
    // gives the same 16.7 ms. The long frame would hold 12 steps and is cut to 8, and the second
    // one shows that the rest was not carried over.
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
        {1.0f / 30.0f, 1.0f, {1, 2, 2, 1, 2, 2}},
        {1.0f / 30.0f, 0.5f, {0, 1, 1, 1, 1, 1}},
        {1.0f / 30.0f, 0.0f, {0, 0, 0}},
        // A long frame catches up at most maxStepsPerFrame and drops the rest.
        {0.25f, 1.0f, {8, 8}},
    };
    for (const Case& c : cases) {
        // A new engine per case, so that no time left in the accumulator shifts the next case's
        // counts.
        TestEngine local;
        g_Calls.clear();
        auto* p = local->CreateObject("P")->AddComponent<HookProbe>();
        Time::SetTimeScale(c.timeScale);
        for (std::size_t f = 0; f < c.steps.size(); ++f) {
            Take();
            local.Frames(1, c.dt);
            SCOPED_TRACE("dt " + std::to_string(c.dt) + " scale " + std::to_string(c.timeScale) + " frame " +
                         std::to_string(f + 1));
            EXPECT_EQ(Count(g_Calls, "P.Step"), c.steps[f]);
            EXPECT_EQ(local->PhysicsStepsThisFrame(), c.steps[f]);
        }
        // Inside a step deltaTime is the fixed 0.02, whatever the frame time or the time scale.
        for (float d : p->stepDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(FrameLoop, FrameHookOfABaseClassIsCalled) {
    auto* c = Make("I")->AddComponent<InheritsFrame>();
    te.Frames(3);
    EXPECT_EQ(c->frames, 3);
}

TEST_F(FrameLoop, ObjectsCreatedDuringAPassStartNextFrame) {
    auto* spawner = Make("S")->AddComponent<Actor>();
    spawner->onFrame = 1;
    // N is created in the middle of the frame pass. It gets Create and Enable at once but waits
    // for the next frame even for its late hook, so OnStart comes before all its other per-frame
    // hooks.
    spawner->action = [&] { Make("N")->AddComponent<HookProbe>(); };
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"S.Frame", "N.Create", "N.Enable", "S.Late"}));
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"N.Start", "S.Frame", "N.Frame", "S.Late", "N.Late"}));
}

TEST_F(FrameLoop, DestroyTakesEffectAtTheEndOfTheFrame) {
    // Killer runs first, the victim later in the same pass.
    auto* killer = Make("K")->AddComponent<Actor>();
    GameObject* victim = Make("V");
    victim->AddComponent<HookProbe>();
    // A Ref turns false once its object is gone, which the plain pointer cannot show.
    Ref<GameObject> ref = victim;
    bool aliveInLate = false, destroyingInLate = false;
    // Frame 1 is used up by starting both objects. In frame 2 the victim would have its turn after
    // the killer, so a missing V.Frame shows that Destroy stops its hooks at once.
    killer->onFrame = 2;
    killer->action = [&] { Destroy(victim); };
    te.Frames(1);
    Take();

    struct LateCheck : Component {
        // Called without a test for empty, so it must be set before the next frame: an empty
        // std::function throws.
        std::function<void()> fn;
        void OnLateFrame() override { fn(); }
    };
    Make("L")->AddComponent<LateCheck>()->fn = [&] {
        if (Time::frameCount() == 2) {
            aliveInLate = static_cast<bool>(ref);
            destroyingInLate = ref && ref->IsDestroying();
        }
    };
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"K.Frame", "K.Late", "V.Disable", "V.Destroy"}));
    EXPECT_TRUE(aliveInLate) << "the object exists until the end of the frame";
    EXPECT_TRUE(destroyingInLate);
    EXPECT_FALSE(ref);
    EXPECT_EQ(te->ActiveScene()->Find("V"), nullptr);
}

TEST_F(FrameLoop, DestroyOfAnEarlierObjectSkipsItsLateFrame) {
    GameObject* victim = Make("V");
    victim->AddComponent<HookProbe>();
    auto* killer = Make("K")->AddComponent<Actor>();
    killer->onFrame = 2;
    // Here the victim has already had its OnFrame when the killer runs. What is left of its frame,
    // the late hook, must still be skipped.
    killer->action = [&] { Destroy(victim); };
    te.Frames(1);
    Take();
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"V.Frame", "K.Frame", "K.Late", "V.Disable", "V.Destroy"}));
}

TEST_F(FrameLoop, DelayedDestroyCountsGameTime) {
    GameObject* go = Make("D");
    Ref<GameObject> ref = go;
    // Chosen to fall between frames: 30 frames make 0.5 s, just short of it, and frame 31 reaches
    // about 0.517.
    Destroy(go, 0.51f);
    te.Frames(30);  // 0.5 s
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    // Over 1.6 s of frames at time scale 0, far more than the 0.01 s still to go.
    te.Frames(100);
    EXPECT_TRUE(ref) << "a paused game does not run down the delay";
    Time::SetTimeScale(1.0f);
    te.Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(FrameLoop, DestroyingAParentDestroysItsChildren) {
    GameObject* parent = Make("P");
    GameObject* child = Make("C", &parent->transform);
    GameObject* grandchild = Make("G", &child->transform);
    auto* probe = grandchild->AddComponent<HookProbe>();
    GameObject* other = Make("O");
    Ref<GameObject> childRef = child;
    // Refs to an object, to its transform and to a component are tested separately, since each has
    // to notice the end of its own target.
    Ref<Transform> grandTransform = &grandchild->transform;
    Ref<HookProbe> probeRef = probe;
    Ref<GameObject> otherRef = other;
    te.Frames(1);
    Take();

    Destroy(parent);
    EXPECT_TRUE(childRef) << "nothing goes before the end of the frame";
    te.Frames(1);
    // Only the grandchild has a probe, so its pair of calls shows that the destruction went down
    // two levels.
    EXPECT_EQ(Take(), (Calls{"G.Disable", "G.Destroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandTransform);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(otherRef);
    // Only O is left: P, C and G have also gone from the scene's own count.
    EXPECT_EQ(te->ActiveScene()->ObjectCount(), 1u);
}

TEST_F(FrameLoop, DestroyingAChildOrAComponentKeepsTheRest) {
    GameObject* parent = Make("P");
    GameObject* keep = Make("Keep", &parent->transform);
    GameObject* drop = Make("Drop", &parent->transform);
    auto* probe = keep->AddComponent<HookProbe>();
    Ref<HookProbe> probeRef = probe;
    te.Frames(1);
    Take();

    Destroy(drop);
    Destroy(probe);
    Destroy(probe);  // twice is harmless
    EXPECT_EQ(keep->GetComponent<HookProbe>(), nullptr) << "a component being destroyed is no longer found";
    te.Frames(1);
    // One pair of calls in spite of two requests.
    EXPECT_EQ(Take(), (Calls{"Keep.Disable", "Keep.Destroy"}));
    EXPECT_FALSE(probeRef);
    // Stops here on a wrong count, because the next line takes child 0.
    ASSERT_EQ(parent->transform.childCount(), 1u);
    EXPECT_EQ(parent->transform.GetChild(0), &keep->transform);
    EXPECT_TRUE(keep->components().empty());
}

TEST_F(FrameLoop, DeactivatingAParentDisablesChildComponents) {
    GameObject* parent = Make("P");
    GameObject* child = Make("C", &parent->transform);
    child->AddComponent<HookProbe>();
    te.Frames(1);
    Take();

    // Unlike Destroy, this acts at once: the child's OnDisable is logged before another frame
    // runs.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"C.Disable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    te.Frames(2);
    EXPECT_EQ(Take(), Calls{}) << "inactive objects get no hooks";

    // Switching off the child's own flag under an inactive parent changes nothing visible, so
    // there is no second Disable, and the parent's return alone does not wake it.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), Calls{}) << "still inactive itself";
    child->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"C.Enable"}));
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"C.Frame", "C.Late"})) << "OnStart ran once, before deactivation";
}

TEST_F(FrameLoop, StartWaitsUntilActiveAndEnabled) {
    GameObject* go = Make("A");
    go->SetActive(false);
    auto* p = go->AddComponent<HookProbe>();
    // OnCreate does not wait for activation, but OnEnable and OnStart do.
    EXPECT_EQ(Take(), (Calls{"A.Create"}));
    te.Frames(3);
    EXPECT_EQ(Take(), Calls{});

    // Swaps the reason for waiting: now the object is active and the component is off. Either one
    // alone must hold back the hooks.
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), Calls{});
    te.Frames(1);
    EXPECT_EQ(Take(), Calls{});
    EXPECT_FALSE(p->isActiveAndEnabled());

    p->SetEnabled(true);
    // Enable comes at once, while OnStart waits for the next frame.
    EXPECT_EQ(Take(), (Calls{"A.Enable"}));
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"A.Start", "A.Frame", "A.Late"}));
    p->SetEnabled(false);
    p->SetEnabled(true);
    te.Frames(1);
    EXPECT_EQ(Take(), (Calls{"A.Disable", "A.Enable", "A.Frame", "A.Late"})) << "OnStart runs once";
}

namespace {
// A system that records its hooks, to see where they fall among the components'.
struct ProbeSystem : EngineSystem {
    std::string name;
    explicit ProbeSystem(std::string n) : name(std::move(n)) {}
    void Rec(const char* hook) { g_Calls.push_back(name + "." + hook); }
    void BeginFrame() override { Rec("Begin"); }
    void FixedStep(float) override { Rec("Fixed"); }
    void AfterPhysics() override { Rec("AfterPhysics"); }
    void AfterFrame() override { Rec("AfterFrame"); }
    void LateFrame() override { Rec("LateSys"); }
    void EndFrame() override { Rec("End"); }
    void Render() override { Rec("Render"); }
};
}  // namespace

TEST(FrameLoopSystems, SystemsRunInListOrderAtTheirPointsOfTheFrame) {
    g_Calls.clear();
    EngineConfig config;
    // The name is captured by value because the factories are kept in the config and run after
    // this loop has ended. A reference to n would dangle by then.
    for (const char* n : {"S1", "S2", "Off"})
        config.systems.push_back({n, [n] { return std::make_unique<ProbeSystem>(n); }});
    // Listed but switched off by name, so no "Off." entry may appear below.
    config.disabledSystems = {"Off"};
    TestEngine te(config);
    auto* a = te->CreateObject("A")->AddComponent<HookProbe>();
    a->withRoutine = true;
    // Takes Start and the routine's launch out of the way, so the next frame is an ordinary one.
    // At 1/50 s it holds exactly one step.
    te.Frames(1, 1.0f / 50.0f);
    g_Calls.clear();
    te.Frames(1, 1.0f / 50.0f);
    // At each point the components go first and then the systems, S1 before S2. The routine
    // resumes after OnFrame but before AfterFrame, so the systems there see what it did.
    EXPECT_EQ(g_Calls, (Calls{"S1.Begin", "S2.Begin", "A.Step", "S1.Fixed", "S2.Fixed", "S1.AfterPhysics",
                              "S2.AfterPhysics", "A.Frame", "A.Routine", "S1.AfterFrame", "S2.AfterFrame", "A.Late",
                              "S1.LateSys", "S2.LateSys", "S1.End", "S2.End", "S1.Render", "S2.Render"}));
}
