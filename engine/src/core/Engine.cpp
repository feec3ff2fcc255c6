#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>

#include "SceneBuilder.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/Time.h"

namespace {
Engine* g_Current = nullptr;
}

std::vector<EngineSystemFactory>& EngineSystemFactories() {
    static std::vector<EngineSystemFactory> factories;
    return factories;
}

struct Engine::RunningRoutine {
    RoutineHandle id;
    Component* owner;
    std::weak_ptr<LifeToken> ownerLife;
    Routine::Handle handle;
    bool finished = false;
    bool running = false;
};

Engine::Engine(EngineConfig config) : m_Config(std::move(config)) {
    m_Previous = g_Current;
    g_Current = this;
    Time::Reset();
    Time::fixedDeltaTime = m_Config.fixedDeltaTime;
    Random::InitState(m_Config.seed);
    if (!m_Config.contentDir.empty()) Assets::SetContentDir(m_Config.contentDir);
    m_Settings = std::make_unique<SettingsStore>();
    Settings::Open(m_Config.dataDir.empty() ? Settings::DefaultDataDir() : m_Config.dataDir);

    m_Persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    m_Persistent->m_Persistent = true;
    m_Scenes.push_back(std::make_unique<Scene>("Untitled"));
    m_Active = m_Scenes.back().get();

    auto factories = EngineSystemFactories();
    std::stable_sort(factories.begin(), factories.end(),
                     [](const EngineSystemFactory& a, const EngineSystemFactory& b) { return a.order < b.order; });
    for (auto& f : factories) {
        if (std::find(m_Config.disabledSystems.begin(), m_Config.disabledSystems.end(), f.name) !=
            m_Config.disabledSystems.end())
            continue;
        m_Systems.push_back(f.create());
    }
}

Engine::~Engine() {
    // Scenes go first, with their hooks, while the systems still exist; a load
    // asked for by those hooks must not add scenes under this walk.
    ++m_LoadDepth;
    for (auto& s : m_Scenes) UnloadSceneNow(s.get());
    UnloadSceneNow(m_Persistent.get());
    for (int guard = 0; guard < 8 && !m_DestroyQueue.empty(); ++guard) ProcessDestroys();
    for (auto& r : m_Routines)
        if (r->handle) r->handle.destroy();
    m_Routines.clear();
    m_Scenes.clear();
    m_Persistent.reset();
    m_Systems.clear();
    Settings::Close();
    g_Current = m_Previous;
}

Engine& Engine::Get() {
    if (!g_Current) {
        std::fprintf(stderr, "[error] no engine is running\n");
        std::abort();
    }
    return *g_Current;
}
bool Engine::Exists() { return g_Current != nullptr; }

float Engine::PhysicsAlpha() const {
    return m_Config.fixedDeltaTime > 0 ? static_cast<float>(m_Accumulator / m_Config.fixedDeltaTime) : 0.0f;
}
long long Engine::FrameCount() const { return Time::frameCount; }

void Engine::Tick(float dt) {
    struct InTick {
        bool& flag;
        explicit InTick(bool& f) : flag(f) { flag = true; }
        ~InTick() { flag = false; }
    } inTick(m_InTick);
    if (dt < 0) dt = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = dt;
    Time::unscaledTime += dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::fixedDeltaTime = m_Config.fixedDeltaTime;

    // 1. Input.
    for (auto& s : m_Systems) s->BeginFrame();

    // 2. Physics at a fixed step.
    m_Accumulator += static_cast<double>(Time::deltaTime);
    m_StepsThisFrame = 0;
    const float fixed = m_Config.fixedDeltaTime;
    while (fixed > 0 && m_Accumulator >= fixed - 1e-9) {
        if (m_StepsThisFrame >= m_Config.maxStepsPerFrame) {
            m_Accumulator = 0;  // drop the backlog instead of spiralling
            break;
        }
        m_Accumulator -= fixed;
        ++m_StepsThisFrame;
        Time::fixedTime += fixed;
        Time::inFixedStep = true;
        Time::deltaTime = fixed;
        // Objects that arrived this frame start before their first step.
        RunStarts();
        RunList(m_PhysicsList, kHookPhysicsStep);
        m_InPhysicsStep = true;
        for (auto& s : m_Systems) s->FixedStep(fixed);
        m_InPhysicsStep = false;
        Time::inFixedStep = false;
    }
    if (m_Accumulator < 0) m_Accumulator = 0;
    Time::deltaTime = dt * Time::timeScale;
    for (auto& s : m_Systems) s->AfterPhysics();

    // 3. Start, then every frame.
    RunStarts();
    RunList(m_FrameList, kHookFrame);
    // 4. Routines.
    ResumeRoutines();
    // 5. Late frame.
    RunList(m_LateList, kHookLateFrame);
    for (auto& s : m_Systems) s->LateFrame();
    // 6. Destroys, then scene changes.
    ProcessDestroys();
    ProcessSceneChanges();
    ProcessDestroys();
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
        if (!c->m_EnableState || c->m_Destroying || !c->IsAlive()) continue;
        c->m_Started = true;
        m_StartList[i] = nullptr;
        any = true;
        c->OnStart();
    }
    if (any) std::erase(m_StartList, nullptr);
}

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

GameObject* Engine::CreateObject(const std::string& name, Transform* parent, Scene* scene) {
    if (parent) scene = parent->gameObject()->scene();
    if (!scene) scene = m_Active ? m_Active : m_Persistent.get();
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    scene->Adopt(std::move(owned));
    if (parent) go->transform.SetParent(parent, false);
    go->m_Live = true;
    go->RefreshActiveInHierarchy();
    return go;
}

void Engine::OnComponentAdded(Component* c) {
    if (c->m_Created) return;
    c->m_Created = true;
    if (c->m_Hooks & kHookFrame) m_FrameList.push_back(c);
    if (c->m_Hooks & kHookPhysicsStep) m_PhysicsList.push_back(c);
    if (c->m_Hooks & kHookLateFrame) m_LateList.push_back(c);
    m_StartList.push_back(c);
    c->OnCreate();
    RefreshEnableState(c);
}

void Engine::RefreshEnableState(Component* c) {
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
    if (!active) StopRoutines(c);
}

void Engine::RefreshObject(GameObject* go) {
    // Index walk: hooks may add components.
    for (std::size_t i = 0; i < go->m_Components.size(); ++i) RefreshEnableState(go->m_Components[i].get());
}

void Engine::CommitObjects(const std::vector<GameObject*>& created) {
    for (GameObject* go : created) go->m_Live = true;
    for (GameObject* go : created) go->RefreshActiveInHierarchy();
    for (GameObject* go : created) {
        if (!go->IsAlive()) continue;
        for (std::size_t i = 0; i < go->m_Components.size(); ++i) {
            Component* c = go->m_Components[i].get();
            if (!c->m_Destroying) OnComponentAdded(c);
        }
    }
}

void Engine::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (delay > 0.0f) {
        m_Delayed.push_back({Ref<Object>(obj), Time::time + delay});
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(obj)) obj = t->gameObject();
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->m_Destroying) return;
        std::function<void(GameObject*)> mark = [&](GameObject* g) {
            g->m_Destroying = true;
            for (auto& c : g->m_Components) c->m_Destroying = true;
            for (Transform* ch : g->transform.children()) mark(ch->gameObject());
        };
        mark(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->m_Destroying) return;
        c->m_Destroying = true;
    }
    m_DestroyQueue.push_back(obj);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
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
    Scene staging("staging");
    SceneBuilder builder("Instantiate(" + original->name + ")");
    GameObject* root = builder.Clone(original, staging);
    Scene* target = parent ? parent->gameObject()->scene() : (m_Active ? m_Active : m_Persistent.get());
    while (!staging.m_Objects.empty()) target->Adopt(staging.Release(staging.m_Objects.front().get()));
    if (parent) root->transform.SetParent(parent, false);
    CommitObjects(builder.Created());
    return root;
}

GameObject* Engine::InstantiateJson(const Json& desc, const std::string& sourceName, Transform* parent) {
    Scene staging("staging");
    SceneBuilder builder(sourceName);
    GameObject* root = builder.BuildInstance(desc, staging);
    if (!root) return nullptr;
    Scene* target = parent ? parent->gameObject()->scene() : (m_Active ? m_Active : m_Persistent.get());
    // Move roots first so children follow them.
    std::vector<GameObject*> roots = staging.m_Roots;
    for (GameObject* r : roots) target->Adopt(staging.Release(r));
    if (parent) root->transform.SetParent(parent, false);
    CommitObjects(builder.Created());
    return root;
}

GameObject* Engine::InstantiateTemplate(const std::string& path, Transform* parent) {
    return InstantiateJson(Json{{"template", path}}, "templates/" + path + ".json", parent);
}

void Engine::ProcessDestroys() {
    for (std::size_t i = 0; i < m_Delayed.size();) {
        if (!m_Delayed[i].target) {
            m_Delayed.erase(m_Delayed.begin() + static_cast<long>(i));
        } else if (Time::time >= m_Delayed[i].at - 1e-9) {
            Object* o = m_Delayed[i].target.Get();
            m_Delayed.erase(m_Delayed.begin() + static_cast<long>(i));
            Destroy(o, 0.0f);
        } else {
            ++i;
        }
    }
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<GameObject*> killed;
    std::vector<Scene*> dirtyScenes;
    for (int guard = 0; guard < 16 && !m_DestroyQueue.empty(); ++guard) {
        auto queue = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        for (Object* o : queue) {
            if (!o->IsAlive()) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                killed.clear();
                DestroyObjectTree(go, killed);
                // Release every object that died, also one a hook moved out of the tree.
                for (GameObject* g : killed) {
                    if (Transform* p = g->transform.parent(); p && p->gameObject()->IsAlive()) {
                        std::erase(p->m_Children, &g->transform);
                        g->transform.m_Parent = nullptr;
                    }
                    if (g->m_Scene) dirtyScenes.push_back(g->m_Scene);
                }
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
                GameObject* owner = c->m_GameObject;
                auto it = std::find_if(owner->m_Components.begin(), owner->m_Components.end(),
                                       [&](auto& p) { return p.get() == c; });
                if (it != owner->m_Components.end()) {
                    deadComponents.push_back(std::move(*it));
                    owner->m_Components.erase(it);
                }
            }
        }
    }
    // One pass per scene, so unloading a big scene stays linear.
    std::sort(dirtyScenes.begin(), dirtyScenes.end());
    dirtyScenes.erase(std::unique(dirtyScenes.begin(), dirtyScenes.end()), dirtyScenes.end());
    for (Scene* scene : dirtyScenes) scene->ReleaseDead(graveyard);
    if (graveyard.empty() && deadComponents.empty()) return;
    CompactLists();
    // Freed only now, after the lists forgot them.
    graveyard.clear();
    deadComponents.clear();
}

void Engine::DisableForDestroy(Component* c) {
    c->m_Destroying = true;
    if (c->m_EnableState) {
        c->m_EnableState = false;
        c->OnDisable();
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    DisableForDestroy(c);
    if (c->m_Created) c->OnDestroy();
    StopRoutines(c);
    c->MarkDead();
    m_ListsDirty = true;
}

void Engine::DestroyObjectTree(GameObject* go, std::vector<GameObject*>& killed) {
    std::vector<GameObject*> order, all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        order.push_back(g);
        for (Transform* ch : g->transform.children()) collect(ch->gameObject());
    };
    // OnDisable and OnDestroy may add children or components to the dying
    // tree; those go with it, hooks included, so nothing live is freed.
    for (int pass = 0; pass < 8; ++pass) {
        order.clear();
        collect(go);
        all.insert(all.end(), order.begin(), order.end());
        bool any = false;
        for (GameObject* g : order) {
            g->m_Destroying = true;
            // Index walks: hooks may add components.
            for (std::size_t i = 0; i < g->m_Components.size(); ++i) {
                Component* c = g->m_Components[i].get();
                if (c->IsAlive()) DisableForDestroy(c);
            }
        }
        for (GameObject* g : order)
            for (std::size_t i = 0; i < g->m_Components.size(); ++i) {
                Component* c = g->m_Components[i].get();
                if (!c->IsAlive()) continue;
                any = true;
                DestroyComponentNow(c);
            }
        if (!any) break;
    }
    // The tree as it stands after the last hook, and anything a hook moved
    // out of it: all of it dies now (without hooks if it arrived too late)
    // rather than be freed while in use or linger half-destroyed.
    order.clear();
    collect(go);
    all.insert(all.end(), order.begin(), order.end());
    for (GameObject* g : all) {
        if (!g->IsAlive()) continue;
        for (auto& c : g->m_Components) {
            c->m_Destroying = true;
            c->MarkDead();
        }
        g->m_Destroying = true;
        g->transform.MarkDead();
        g->MarkDead();
        killed.push_back(g);
    }
    m_ListsDirty = true;
}

void Engine::CompactLists() {
    // Routines first: a stopped routine's frame goes before its owner is freed.
    PruneRoutines();
    if (!m_ListsDirty) return;
    auto dead = [](Component* c) { return c == nullptr || !c->IsAlive(); };
    std::erase_if(m_FrameList, dead);
    std::erase_if(m_PhysicsList, dead);
    std::erase_if(m_LateList, dead);
    std::erase_if(m_StartList, dead);
    m_ListsDirty = false;
}

void Engine::PruneRoutines() {
    std::erase_if(m_Routines, [](const std::unique_ptr<RunningRoutine>& r) {
        if (!r->finished || r->running) return false;
        if (r->handle) r->handle.destroy();
        return true;
    });
}

// ---- routines --------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine failed: ") + e.what(), owner);
    } catch (...) {
        Log::Error("a routine failed", owner);
    }
    state->done = true;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = Wait::GameTime;
    resumeAt = Time::time + w.seconds;
    frame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = Wait::RealTime;
    resumeAt = Time::unscaledTime + w.seconds;
    frame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    frame = Time::frameCount;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = Wait::Until;
    predicate = std::move(w.predicate);
    frame = Time::frameCount;
    return {};
}

bool Routine::promise_type::ChildAwaiter::await_ready() {
    if (!child->Valid()) return true;
    Routine::Handle h = child->Release();
    childState = h.promise().state;
    Engine::Get().StartRoutineHandle(parent->owner, h);
    if (childState->done) return true;
    parent->wait = Wait::Child;
    parent->child = childState;
    parent->frame = Time::frameCount;
    return false;
}

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    return StartRoutineHandle(owner, routine.Release());
}

RoutineHandle Engine::StartRoutineHandle(Component* owner, Routine::Handle h) {
    if (!owner || !owner->IsAlive() || !owner->m_GameObject->activeInHierarchy()) {
        Log::Warning("a routine cannot start on an inactive or destroyed object", owner);
        h.destroy();
        return 0;
    }
    auto r = std::make_unique<RunningRoutine>();
    r->id = ++m_NextRoutine;
    r->owner = owner;
    r->ownerLife = owner->Life();
    r->handle = h;
    h.promise().owner = owner;
    RunningRoutine* raw = r.get();
    m_Routines.push_back(std::move(r));
    // Runs at once up to its first wait.
    raw->running = true;
    raw->handle.resume();
    raw->running = false;
    if (raw->handle.done()) raw->finished = true;
    return raw->id;
}

void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& r : m_Routines)
        if (r->id == handle) r->finished = true;
}

void Engine::StopRoutines(Component* owner) {
    for (auto& r : m_Routines)
        if (r->owner == owner) r->finished = true;
}

std::size_t Engine::RunningRoutineCount() const {
    std::size_t n = 0;
    for (auto& r : m_Routines) n += r->finished ? 0 : 1;
    return n;
}

void Engine::ResumeRoutines() {
    std::size_t n = m_Routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RunningRoutine* r = m_Routines[i].get();
        if (r->finished || r->running) continue;
        auto life = r->ownerLife.lock();
        if (!life || !life->alive || r->owner->m_Destroying || !r->owner->m_GameObject->activeInHierarchy()) {
            r->finished = true;
            continue;
        }
        auto& p = r->handle.promise();
        if (p.frame >= Time::frameCount) continue;  // every wait lasts at least until the next frame
        bool ready = false;
        switch (p.wait) {
            case Routine::promise_type::Wait::None:
            case Routine::promise_type::Wait::Frame: ready = true; break;
            case Routine::promise_type::Wait::GameTime: ready = Time::time >= p.resumeAt - 1e-9; break;
            case Routine::promise_type::Wait::RealTime: ready = Time::unscaledTime >= p.resumeAt - 1e-9; break;
            case Routine::promise_type::Wait::Until: ready = !p.predicate || p.predicate(); break;
            case Routine::promise_type::Wait::Child: ready = !p.child || p.child->done; break;
        }
        if (!ready) continue;
        p.wait = Routine::promise_type::Wait::None;
        p.predicate = nullptr;
        p.child.reset();
        r->running = true;
        r->handle.resume();
        r->running = false;
        if (r->handle.done()) r->finished = true;
    }
    // Only the routine list: the component lists change with destroys alone.
    PruneRoutines();
}

// ---- scenes ----------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, Json content) { m_RegisteredScenes[name] = std::move(content); }

void Engine::LoadScene(const std::string& name, LoadSceneMode mode) { m_PendingLoads.push_back({name, mode}); }

void Engine::UnloadSceneAsync(const std::string& name) { m_PendingUnloads.emplace_back(name, Time::frameCount); }

Scene* Engine::BuildScene(const std::string& name, LoadSceneMode mode) {
    const Json* doc = nullptr;
    Json parsed;
    std::string source = "scenes/" + name + ".json";
    if (auto it = m_RegisteredScenes.find(name); it != m_RegisteredScenes.end()) {
        doc = &it->second;
        source = "scene '" + name + "'";
    } else {
        try {
            doc = &Assets::LoadJson(source);
        } catch (const AssetError& e) {
            Log::Error(std::string("Scene '") + name + "' could not be loaded: " + e.what());
            return nullptr;
        }
    }
    auto staging = std::make_unique<Scene>(name);
    SceneBuilder builder(source);
    // A single load replaces the loaded scenes, so only persistent objects may be named from outside.
    builder.SetOuterScenes(mode == LoadSceneMode::Single ? std::vector<Scene*>{m_Persistent.get()} : AllScenes());
    if (!builder.BuildScene(*doc, *staging)) return nullptr;
    Scene* raw = staging.get();
    m_Scenes.push_back(std::move(staging));
    // Keep the objects' creation order for the commit.
    m_PendingCommit = builder.Created();
    return raw;
}

void Engine::UnloadSceneNow(Scene* scene) {
    if (!scene) return;
    // OnDisable and OnDestroy may create objects in this scene (it can still be
    // the active one); they go too, so the scene never frees a live object.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<GameObject*> roots = scene->m_Roots;
        bool any = false;
        for (GameObject* r : roots)
            if (r->IsAlive()) {
                any = true;
                r->m_Destroying = false;  // let Destroy mark the whole tree
                Destroy(r, 0.0f);
            }
        if (!any) break;
        ProcessDestroys();
    }
}

bool Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    if (m_InTick && !m_InSceneChanges) {
        // Destroying objects now would pull them out from under the running passes.
        Log::Warning("LoadSceneNow(" + name + ") during a frame waits for the end of the frame");
        LoadScene(name, mode);
        return true;
    }
    if (m_LoadDepth > 0) {
        // Asked for from a hook of a load in progress: that load still walks its objects.
        Log::Warning("LoadSceneNow(" + name + ") during a scene load waits for the end of the next frame");
        LoadScene(name, mode);
        return true;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_LoadDepth);
    // Build first: a broken scene leaves the loaded ones as they are.
    Scene* scene = BuildScene(name, mode);
    if (!scene) return false;
    std::vector<GameObject*> created = std::move(m_PendingCommit);
    m_PendingCommit.clear();
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        for (auto& s : m_Scenes)
            if (s.get() != scene) old.push_back(s.get());
        for (Scene* s : old) UnloadSceneNow(s);
        std::erase_if(m_Scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() != scene; });
        m_Active = scene;
    }
    CommitObjects(created);
    return true;
}

void Engine::ProcessSceneChanges() {
    // Unloads asked for in an earlier frame finish now.
    for (std::size_t i = 0; i < m_PendingUnloads.size();) {
        if (m_PendingUnloads[i].second >= Time::frameCount) {
            ++i;
            continue;
        }
        std::string name = m_PendingUnloads[i].first;
        m_PendingUnloads.erase(m_PendingUnloads.begin() + static_cast<long>(i));
        Scene* s = GetScene(name);
        if (!s) {
            Log::Warning("Unload of scene '" + name + "', which is not loaded");
            continue;
        }
        UnloadSceneNow(s);
        std::erase_if(m_Scenes, [&](const std::unique_ptr<Scene>& p) { return p.get() == s; });
        if (m_Active == s) m_Active = m_Scenes.empty() ? nullptr : m_Scenes.front().get();
    }
    auto loads = std::move(m_PendingLoads);
    m_PendingLoads.clear();
    m_InSceneChanges = true;
    for (auto& l : loads) LoadSceneNow(l.name, l.mode);
    m_InSceneChanges = false;
    if (!m_Active) {
        m_Scenes.push_back(std::make_unique<Scene>("Untitled"));
        m_Active = m_Scenes.back().get();
    }
}

Scene* Engine::ActiveScene() const { return m_Active; }
std::string Engine::ActiveSceneName() const { return m_Active ? m_Active->name : std::string(); }

Scene* Engine::GetScene(const std::string& name) const {
    for (auto& s : m_Scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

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
