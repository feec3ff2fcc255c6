#pragma once
// Scene loading of one engine: files (or scenes registered in code) are
// built into a staging scene first, so a broken file leaves the loaded scenes
// as they are; single and additive loads, asynchronous unloads, and loads
// asked for during a frame waiting for its end.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Json.h"

class Scene;

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : m_Engine(engine) {}
    void Register(const std::string& name, Json content) { m_Registered[name] = std::move(content); }
    void LoadLater(const std::string& name, LoadSceneMode mode) { m_PendingLoads.push_back({name, mode}); }
    void UnloadLater(const std::string& name);
    bool LoadNow(const std::string& name, LoadSceneMode mode);
    // 6. of the frame loop: unloads asked for in an earlier frame, then loads.
    void ProcessChanges();
    // Destroys every object of the scene (with hooks); the scene stays listed.
    void UnloadNow(Scene* scene);
    // The engine is going: loads asked for from now on wait forever.
    void BeginShutdown() { ++m_Depth; }

private:
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
    };
    Scene* Build(const std::string& name, LoadSceneMode mode, std::vector<GameObject*>& created);

    Engine& m_Engine;
    std::unordered_map<std::string, Json> m_Registered;
    std::vector<PendingLoad> m_PendingLoads;
    std::vector<std::pair<std::string, long long>> m_PendingUnloads;
    bool m_InChanges = false;
    int m_Depth = 0;  // LoadNow calls in progress
};
