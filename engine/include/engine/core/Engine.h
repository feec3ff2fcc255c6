#pragma once
// The world and its frame loop. One Engine::Tick is one frame:
//   1. input is polled (systems' BeginFrame); "went down this frame" flags set
//   2. physics: the accumulator grows by frame time x time scale; for every
//      whole fixed step: pending OnStart, OnPhysicsStep on every component,
//      then the systems' FixedStep (forces, Bullet step, trigger and
//      collision callbacks); then the systems' AfterPhysics (interpolation)
//   3. OnStart for components not yet started, then OnFrame
//   4. routines resume, then the systems' AfterFrame (animation)
//   5. OnLateFrame, then the systems' LateFrame
//   6. deferred destroys; then scene unloads and loads asked for earlier take
//      effect (a load asked for in frame N runs its objects' first frame in
//      N + 1); then the systems' EndFrame
//   7. the systems' Render
//
// The engine owns the scenes, the clock, the content folder and the systems;
// object lifetime, routines and scene loading are its own units
// (ObjectLifetime, RoutineScheduler, SceneLoader) that it drives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

class Component;
class GameObject;
class Scene;
class SettingsStore;
class Transform;
class ObjectLifetime;
class RoutineScheduler;
class SceneLoader;
class AssetStore;
class RunLocalStore;

struct EngineConfig {
    std::string contentDir;   // empty: the built-in content folder
    std::string dataDir;      // empty: HATHEIST_DATA_DIR or the user data folder
    bool headless = true;     // no window, no sound card
    float fixedDeltaTime = 0.02f;
    std::uint64_t seed = 1;
    int maxStepsPerFrame = 8;  // physics catch-up limit
    // The systems, in frame order (made by the runtime's StandardSystems, or
    // by a test). Empty: objects, scenes and routines only.
    SystemList systems;
    std::vector<std::string> disabledSystems;  // by name (tests)
};

enum class LoadSceneMode { Single, Additive };

// Opens the engine's internal hooks to the object model only.
class EngineKey {
    EngineKey() = default;
    friend class GameObject;
    friend class Component;
    friend class ObjectLifetime;
    friend class RoutineScheduler;
    friend class SceneLoader;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // One frame of dt unscaled seconds.
    void Tick(float dt);
    const EngineConfig& Config() const { return m_Config; }
    Clock& GetClock() { return m_Clock; }
    AssetStore& Content() { return *m_Assets; }
    // This run's stored settings (game code goes through Settings).
    SettingsStore& StoredSettings() const { return *m_Settings; }
    // This run's class-wide values (RunLocal).
    RunLocalStore& RunLocals() { return *m_RunLocals; }
    // Remainder of the physics accumulator as a share of the fixed step.
    float PhysicsAlpha() const;
    int PhysicsStepsThisFrame() const { return m_StepsThisFrame; }

    template <class T>
    T* GetSystem() const {
        for (auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Objects.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr, Scene* scene = nullptr);
    void Destroy(Object* obj, float delay = 0.0f);
    void DontDestroyOnLoad(GameObject* obj);
    GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
    // A template file of content/templates by path ("Particles/Sparks"), or null with an error logged.
    GameObject* InstantiateTemplate(const std::string& path, Transform* parent = nullptr);
    GameObject* InstantiateJson(const Json& desc, const std::string& sourceName, Transform* parent = nullptr);

    // Scenes.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadSceneAsync(const std::string& name);
    // Loads at once (start-up, tests); false with an error logged on failure.
    // Asked for during a frame, it waits for the end of the frame like LoadScene.
    bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Scenes given in code instead of a file (tests, generated scenes).
    void RegisterScene(const std::string& name, Json content);
    Scene* ActiveScene() const { return m_Active; }
    std::string ActiveSceneName() const;
    Scene* GetScene(const std::string& name) const;
    // Loaded scenes in load order, without the persistent one.
    std::vector<Scene*> LoadedScenes() const;
    Scene* PersistentScene() const { return m_Persistent.get(); }
    std::vector<Scene*> AllScenes() const;  // loaded + persistent
    // Calls visit(scene) for the loaded scenes, then the persistent one, until it returns true.
    template <class Fn>
    void VisitScenes(Fn&& visit) const {
        for (auto& s : m_Scenes)
            if (visit(s.get())) return;
        visit(m_Persistent.get());
    }

    // Routines (through Component::StartRoutine).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Component* owner);
    std::size_t RunningRoutineCount() const;
    RoutineScheduler& Routines() { return *m_Routines; }

    void Quit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }
    long long FrameCount() const { return m_Clock.frameCount; }

    // The object model tells the engine of its changes.
    void OnComponentAdded(EngineKey, Component* c);
    void RefreshEnableState(EngineKey, Component* c);
    void RefreshObject(EngineKey, GameObject* go);  // after activation changes
    void CommitObjects(EngineKey, const std::vector<GameObject*>& created);
    // Forgets destroyed components in the per-frame lists (before they are freed).
    void CompactLists(EngineKey);
    void MarkListsDirty(EngineKey) { m_ListsDirty = true; }
    bool InTick(EngineKey) const { return m_InTick; }

private:
    friend class SceneLoader;
    void AddComponentToLists(Component* c);
    void RunStarts();
    void RunList(std::vector<Component*>& list, unsigned hook);
    void RefreshEnable(Component* c);
    void Commit(const std::vector<GameObject*>& created);
    Scene* TargetScene(Transform* parent) const;

    EngineConfig m_Config;
    Clock m_Clock;
    std::unique_ptr<AssetStore> m_Assets;
    std::unique_ptr<SettingsStore> m_Settings;
    std::unique_ptr<RunLocalStore> m_RunLocals;
    std::vector<std::unique_ptr<EngineSystem>> m_Systems;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Persistent;
    Scene* m_Active = nullptr;

    std::vector<Component*> m_FrameList, m_PhysicsList, m_LateList, m_StartList;
    bool m_ListsDirty = false;
    std::unique_ptr<ObjectLifetime> m_Lifetime;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<SceneLoader> m_Loader;

    double m_Accumulator = 0.0;
    int m_StepsThisFrame = 0;
    bool m_QuitRequested = false;
    bool m_InTick = false;
    Engine* m_Previous = nullptr;
};

// Shortcuts for game code.
inline void Destroy(Object* obj, float delay = 0.0f) { Engine::Get().Destroy(obj, delay); }
inline void DontDestroyOnLoad(GameObject* obj) { Engine::Get().DontDestroyOnLoad(obj); }
