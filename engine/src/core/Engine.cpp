/*
 * Runs the game: it owns the clock, scenes, systems, routines and object lifetime, and advances
 * them together in Tick. A new component passes through AddComponentToLists, which files it by its
 * hook bits, calls OnCreate and lets RefreshEnable decide on OnEnable; RunStarts later calls
 * OnStart, and after that RunList calls its frame hooks. The lists hold raw pointers, so destroyed
 * components are marked dead first and dropped by CompactLists before their memory is freed.
 * Instantiated trees are built in a staging scene and get their hooks from Commit.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ObjectLifetime.h"
#include "RoutineScheduler.h"
#include "SceneBuilder.h"
#include "SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunLocal.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"

namespace {
// Points to the engine built last. Each engine remembers the one before it and puts it back when
// destroyed, so nested engines must go in reverse order of creation.
Engine* g_Current = nullptr;
}

// Falls back to a resting clock when no engine runs, so time can be read where Engine::Get would
// abort.
Clock& Time::Current() {
    if (g_Current) return g_Current->GetClock();
    static Clock resting;
    return resting;
}

Engine::Engine(EngineConfig config) : m_Config(std::move(config)) {
    m_Previous = g_Current;
    // From here on Exists and Get answer with this engine, although the members below are not
    // built yet.
    g_Current = this;
    m_Clock.fixedDeltaTime = m_Config.fixedDeltaTime;
    m_Assets = std::make_unique<AssetStore>(m_Config.contentDir.empty() ? Assets::DefaultContentDir()
                                                                        : m_Config.contentDir);
    Random::InitState(m_Config.seed);
    if (!m_Config.contentDir.empty()) Assets::SetContentDir(m_Config.contentDir);
    m_Settings = std::make_unique<SettingsStore>();
    m_RunLocals = std::make_unique<RunLocalStore>();
    Settings::Open(m_Config.dataDir.empty() ? Settings::DefaultDataDir() : m_Config.dataDir);
    m_Lifetime = std::make_unique<ObjectLifetime>(*this);
    m_Routines = std::make_unique<RoutineScheduler>();
    m_Loader = std::make_unique<SceneLoader>(*this);

    // Kept outside m_Scenes, so GetScene and LoadedScenes do not report it; AllScenes adds it at
    // the end.
    m_Persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    m_Persistent->m_Persistent = true;
    // An empty active scene gives CreateObject a target before anything is loaded.
    m_Scenes.push_back(std::make_unique<Scene>("Untitled"));
    m_Active = m_Scenes.back().get();

    // In the order given: that is the frame order within each step.
    for (auto& entry : m_Config.systems) {
        if (std::find(m_Config.disabledSystems.begin(), m_Config.disabledSystems.end(), entry.name) !=
            m_Config.disabledSystems.end())
            continue;
        // Made last, so a system's constructor can already use the clock, the settings, the loader
        // and the active scene.
        m_Systems.push_back(entry.make());
    }
}

Engine::~Engine() {
    // Scenes go first, with their hooks, while the systems still exist; a load
    // asked for by those hooks must not add scenes under this walk.
    m_Loader->BeginShutdown();
    for (auto& s : m_Scenes) m_Loader->UnloadNow(s.get());
    m_Loader->UnloadNow(m_Persistent.get());
    // Hooks may queue further destroys while others run. The limit of 8 rounds keeps hooks that go
    // on destroying from hanging the shutdown.
    for (int guard = 0; guard < 8 && m_Lifetime->HasQueued(); ++guard) m_Lifetime->ProcessDestroys();
    // Routines go before the objects that own them are freed, the same order CompactLists keeps.
    m_Routines->Clear();
    m_Scenes.clear();
    m_Persistent.reset();
    // Systems in reverse order: later ones may use earlier ones while they go.
    while (!m_Systems.empty()) m_Systems.pop_back();
    Settings::Close();
    // Put back last, so the hooks and system destructors above still reach this engine through
    // Get.
    g_Current = m_Previous;
}

// Ends the process when no engine is running; callers that may run without one must ask Exists
// first.
Engine& Engine::Get() {
    if (!g_Current) {
        std::fprintf(stderr, "[error] no engine is running\n");
        std::abort();
    }
    return *g_Current;
}
bool Engine::Exists() { return g_Current != nullptr; }

// The part of a fixed step still waiting in the accumulator: 0.005 left of a 0.02 step gives 0.25.
float Engine::PhysicsAlpha() const {
    return m_Config.fixedDeltaTime > 0 ? static_cast<float>(m_Accumulator / m_Config.fixedDeltaTime) : 0.0f;
}

void Engine::Tick(float dt) {
    // Clears m_InTick however Tick is left, also when a hook throws.
    struct InTick {
        bool& flag;
        explicit InTick(bool& f) : flag(f) { flag = true; }
        ~InTick() { flag = false; }
    } inTick(m_InTick);
    if (!(dt >= 0)) dt = 0;  // also NaN
    Clock& clock = m_Clock;
    ++clock.frameCount;
    clock.unscaledDeltaTime = dt;
    clock.unscaledTime += dt;
    // With a timeScale of 0 game time stands still and no physics step becomes due, while the
    // unscaled time above runs on.
    clock.deltaTime = dt * clock.timeScale;
    clock.time += clock.deltaTime;
    // The config value drives the stepping, so anything written to clock.fixedDeltaTime is
    // overwritten here.
    clock.fixedDeltaTime = m_Config.fixedDeltaTime;

    // 1. Input.
    for (auto& s : m_Systems) s->BeginFrame();

    // 2. Physics at a fixed step.
    m_Accumulator += static_cast<double>(clock.deltaTime);
    m_StepsThisFrame = 0;
    const float fixed = m_Config.fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the sum a hair short of it. At a
    // step of 0.02, a frame of 0.05 runs two steps and carries about 0.01 into the next frame.
    while (fixed > 0 && m_Accumulator >= fixed - 1e-9) {
        // With 5 steps allowed at 0.02 each, a frame of 0.5 simulates 0.1 and gives up the other
        // 0.4, so fixedTime falls behind time.
        if (m_StepsThisFrame >= m_Config.maxStepsPerFrame) {
            m_Accumulator = 0;  // drop the backlog instead of spiralling
            break;
        }
        m_Accumulator -= fixed;
        ++m_StepsThisFrame;
        clock.fixedTime += fixed;
        clock.inFixedStep = true;
        // Hooks that read deltaTime during a step must see the step length, not the frame length.
        clock.deltaTime = fixed;
        // Objects that arrived this frame start before their first step.
        RunStarts();
        RunList(m_PhysicsList, kHookPhysicsStep);
        for (auto& s : m_Systems) s->FixedStep(fixed);
        clock.inFixedStep = false;
    }
    // The tolerance above can leave the accumulator slightly below zero.
    if (m_Accumulator < 0) m_Accumulator = 0;
    // Computed again rather than restored from a copy, so a timeScale changed by a physics hook
    // already counts for the rest of this frame.
    clock.deltaTime = dt * clock.timeScale;
    for (auto& s : m_Systems) s->AfterPhysics();

    // 3. Start, then every frame.
    RunStarts();
    RunList(m_FrameList, kHookFrame);
    // 4. Routines.
    m_Routines->Resume();
    for (auto& s : m_Systems) s->AfterFrame();
    // 5. Late frame.
    RunList(m_LateList, kHookLateFrame);
    for (auto& s : m_Systems) s->LateFrame();
    // 6. Destroys, then scene changes.
    m_Lifetime->ProcessDestroys();
    m_Loader->ProcessChanges();
    // Destroys queued while scenes changed are finished in this frame, before EndFrame and Render.
    m_Lifetime->ProcessDestroys();
    for (auto& s : m_Systems) s->EndFrame();
    // 7. Drawing.
    for (auto& s : m_Systems) s->Render();
}

void Engine::RunStarts() {
    // Walk a snapshot by index: components created during the pass start on the next pass.
    std::size_t n = m_StartList.size();
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_StartList[i];
        if (!c || c->m_Started) continue;
        // The entry stays in the list, so a component that is disabled or on an inactive object
        // gets OnStart on a pass after it becomes enabled.
        if (!c->m_EnableState || c->m_Destroying || !c->IsAlive()) continue;
        c->m_Started = true;
        // Set to null instead of erased, because erasing would shift the entries still to be
        // visited. OnStart may also append to this list, which is why no iterator is held.
        m_StartList[i] = nullptr;
        any = true;
        c->OnStart();
    }
    if (any) std::erase(m_StartList, nullptr);
}

// Calls one hook on the components listed at entry; those added by a hook wait for the next call.
// A component takes no part until RunStarts has reached it.
void Engine::RunList(std::vector<Component*>& list, unsigned hook) {
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->m_Started || !c->m_EnableState || c->m_Destroying || !c->IsAlive()) continue;
        switch (hook) {
            case kHookFrame: c->OnFrame(); break;
            case kHookPhysicsStep: c->OnPhysicsStep(); break;
            case kHookLateFrame: c->OnLateFrame(); break;
        }
    }
}

// ---- objects ---------------------------------------------------------------

Scene* Engine::TargetScene(Transform* parent) const {
    if (parent) return parent->gameObject()->scene();
    return m_Active ? m_Active : m_Persistent.get();
}

GameObject* Engine::CreateObject(const std::string& name, Transform* parent, Scene* scene) {
    // A parent overrules the scene argument, so the new object lands in its parent's scene.
    if (parent || !scene) scene = TargetScene(parent);
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    scene->Adopt(std::move(owned));
    if (parent) go->transform.SetParent(parent, false);
    // From now on AttachComponent reports new components to the engine at once, so their OnCreate
    // runs inside the call that adds them.
    go->m_Live = true;
    go->RefreshActiveInHierarchy();
    return go;
}

void Engine::AddComponentToLists(Component* c) {
    // Commit can meet a component twice: an OnCreate hook adds it to an object that is already
    // live, which enters it at once, and then Commit's own walk reaches it.
    if (c->m_Created) return;
    c->m_Created = true;
    if (c->m_Hooks & kHookFrame) m_FrameList.push_back(c);
    if (c->m_Hooks & kHookPhysicsStep) m_PhysicsList.push_back(c);
    if (c->m_Hooks & kHookLateFrame) m_LateList.push_back(c);
    m_StartList.push_back(c);
    // Runs even for a disabled component or an inactive object; only OnEnable and OnStart wait for
    // the enabled state.
    c->OnCreate();
    RefreshEnable(c);
}

// Compares the wanted state with m_EnableState, so OnEnable and OnDisable run on a change and not
// on repeated calls. The state is stored before the hook runs, so an OnEnable that disables its
// own component gets a matching OnDisable from the nested call.
void Engine::RefreshEnable(Component* c) {
    if (!c->m_Created || !c->IsAlive()) return;
    bool active = c->m_GameObject->activeInHierarchy();
    bool desired = c->m_Enabled && active && !c->m_Destroying;
    if (desired && !c->m_EnableState) {
        c->m_EnableState = true;
        c->OnEnable();
    } else if (!desired && c->m_EnableState) {
        c->m_EnableState = false;
        c->OnDisable();
    }
    // Routines stop when the object is inactive; disabling just the component leaves them running.
    if (!active) m_Routines->StopOwnedBy(c);
}

// Works in separate passes so that the first OnCreate already finds the other new objects live and
// with their active state settled.
void Engine::Commit(const std::vector<GameObject*>& created) {
    for (GameObject* go : created) go->m_Live = true;
    // No enable hooks run for the new components here, because RefreshEnable skips those that are
    // not created yet.
    for (GameObject* go : created) go->RefreshActiveInHierarchy();
    for (GameObject* go : created) {
        if (!go->IsAlive()) continue;
        // The size is read again on each turn, since OnCreate may add components to this object.
        for (std::size_t i = 0; i < go->m_Components.size(); ++i) {
            Component* c = go->m_Components[i].get();
            if (!c->m_Destroying) AddComponentToLists(c);
        }
    }
}

void Engine::OnComponentAdded(EngineKey, Component* c) { AddComponentToLists(c); }
void Engine::RefreshEnableState(EngineKey, Component* c) { RefreshEnable(c); }
void Engine::RefreshObject(EngineKey, GameObject* go) {
    // Index walk: hooks may add components.
    for (std::size_t i = 0; i < go->m_Components.size(); ++i) RefreshEnable(go->m_Components[i].get());
}
void Engine::CommitObjects(EngineKey, const std::vector<GameObject*>& created) { Commit(created); }

void Engine::CompactLists(EngineKey) {
    // Routines first: a stopped routine's frame goes before its owner is freed.
    m_Routines->Prune();
    // The destroy code sets this flag when it marks components or trees dead; without it the four
    // scans are skipped.
    if (!m_ListsDirty) return;
    auto dead = [](Component* c) { return c == nullptr || !c->IsAlive(); };
    std::erase_if(m_FrameList, dead);
    std::erase_if(m_PhysicsList, dead);
    std::erase_if(m_LateList, dead);
    std::erase_if(m_StartList, dead);
    m_ListsDirty = false;
}

void Engine::Destroy(Object* obj, float delay) { m_Lifetime->Destroy(obj, delay); }

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The whole tree moves, even when obj is a child deep inside it.
    GameObject* root = obj->transform.root()->gameObject();
    Scene* from = root->m_Scene;
    if (!from || from == m_Persistent.get()) return;
    m_Persistent->Adopt(from->Release(root));
}

GameObject* Engine::Instantiate(GameObject* original, Transform* parent) {
    if (!IsAlive(original)) {
        Log::Error("Instantiate of a missing object");
        return nullptr;
    }
    // Building apart from the target scene keeps an unfinished tree out of it.
    Scene staging("staging");
    SceneBuilder builder("Instantiate(" + original->name + ")");
    GameObject* root = builder.Clone(original, staging);
    Scene* target = TargetScene(parent);
    target->TakeAll(staging);
    if (parent) root->transform.SetParent(parent, false);
    // Comes last, so hooks find the copy in its final scene and under its parent.
    Commit(builder.Created());
    return root;
}

GameObject* Engine::InstantiateJson(const Json& desc, const std::string& sourceName, Transform* parent) {
    Scene staging("staging");
    SceneBuilder builder(sourceName);
    GameObject* root = builder.BuildInstance(desc, staging);
    // A failed build leaves its partial objects in staging, which drops them on return; they never
    // reach Commit.
    if (!root) return nullptr;
    Scene* target = TargetScene(parent);
    target->TakeAll(staging);
    if (parent) root->transform.SetParent(parent, false);
    Commit(builder.Created());
    return root;
}

GameObject* Engine::InstantiateTemplate(const std::string& path, Transform* parent) {
    // A path is wrapped as a small description, so templates share the build above. "bat" gives
    // the source name "templates/bat.json".
    return InstantiateJson(Json{{"template", path}}, "templates/" + path + ".json", parent);
}

// ---- routines --------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    return m_Routines->Start(owner, std::move(routine));
}
void Engine::StopRoutine(RoutineHandle handle) { m_Routines->Stop(handle); }
void Engine::StopRoutines(Component* owner) { m_Routines->StopOwnedBy(owner); }
std::size_t Engine::RunningRoutineCount() const { return m_Routines->RunningCount(); }

// ---- scenes ----------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, Json content) { m_Loader->Register(name, std::move(content)); }
void Engine::LoadScene(const std::string& name, LoadSceneMode mode) { m_Loader->LoadLater(name, mode); }
void Engine::UnloadSceneAsync(const std::string& name) { m_Loader->UnloadLater(name); }
bool Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) { return m_Loader->LoadNow(name, mode); }

std::string Engine::ActiveSceneName() const { return m_Active ? m_Active->name : std::string(); }

Scene* Engine::GetScene(const std::string& name) const {
    for (auto& s : m_Scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

// The list is a copy, but the scenes stay owned by the engine and the pointers end with them.
std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_Scenes) out.push_back(s.get());
    return out;
}

std::vector<Scene*> Engine::AllScenes() const {
    std::vector<Scene*> out = LoadedScenes();
    out.push_back(m_Persistent.get());
    return out;
}
