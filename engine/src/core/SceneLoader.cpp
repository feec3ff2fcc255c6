#include "SceneLoader.h"

#include <algorithm>
#include <memory>

#include "ObjectLifetime.h"
#include "SceneBuilder.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

void SceneLoader::UnloadLater(const std::string& name) { m_PendingUnloads.emplace_back(name, Time::frameCount()); }

Scene* SceneLoader::Build(const std::string& name, LoadSceneMode mode, std::vector<GameObject*>& created) {
    const Json* doc = nullptr;
    std::string source = "scenes/" + name + ".json";
    if (auto it = m_Registered.find(name); it != m_Registered.end()) {
        doc = &it->second;
        source = "scene '" + name + "'";
    } else {
        std::string error;
        doc = Assets::LoadJson(source, error);
        if (!doc) {
            Log::Error("Scene '" + name + "' could not be loaded: " + error);
            return nullptr;
        }
    }
    auto staging = std::make_unique<Scene>(name);
    SceneBuilder builder(source);
    // A single load replaces the loaded scenes, so only persistent objects may be named from outside.
    builder.SetOuterScenes(mode == LoadSceneMode::Single ? std::vector<Scene*>{m_Engine.m_Persistent.get()}
                                                         : m_Engine.AllScenes());
    if (!builder.BuildScene(*doc, *staging)) return nullptr;
    Scene* raw = staging.get();
    m_Engine.m_Scenes.push_back(std::move(staging));
    // Keep the objects' creation order for the commit.
    created = builder.Created();
    return raw;
}

void SceneLoader::UnloadNow(Scene* scene) {
    if (!scene) return;
    // OnDisable and OnDestroy may create objects in this scene (it can still be
    // the active one); they go too, so the scene never frees a live object.
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<GameObject*> roots = scene->RootObjects();
        bool any = false;
        for (GameObject* r : roots)
            if (r->IsAlive()) {
                any = true;
                r->m_Destroying = false;  // let Destroy mark the whole tree
                m_Engine.Destroy(r, 0.0f);
            }
        if (!any) break;
        m_Engine.m_Lifetime->ProcessDestroys();
    }
}

bool SceneLoader::LoadNow(const std::string& name, LoadSceneMode mode) {
    if (m_Engine.m_InTick && !m_InChanges) {
        // Destroying objects now would pull them out from under the running passes.
        Log::Warning("LoadSceneNow(" + name + ") during a frame waits for the end of the frame");
        LoadLater(name, mode);
        return true;
    }
    if (m_Depth > 0) {
        // Asked for from a hook of a load in progress: that load still walks its objects.
        Log::Warning("LoadSceneNow(" + name + ") during a scene load waits for the end of the next frame");
        LoadLater(name, mode);
        return true;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_Depth);
    // Build first: a broken scene leaves the loaded ones as they are.
    std::vector<GameObject*> created;
    Scene* scene = Build(name, mode, created);
    if (!scene) return false;
    auto& scenes = m_Engine.m_Scenes;
    if (mode == LoadSceneMode::Single) {
        std::vector<Scene*> old;
        for (auto& s : scenes)
            if (s.get() != scene) old.push_back(s.get());
        for (Scene* s : old) UnloadNow(s);
        // An unload still pending for a scene this load replaced is done with it
        // (an overlay's "unload, then load the next level" is one step).
        std::erase_if(m_PendingUnloads, [&](const auto& pending) {
            return std::any_of(old.begin(), old.end(), [&](Scene* s) { return s->name == pending.first; });
        });
        std::erase_if(scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() != scene; });
        m_Engine.m_Active = scene;
    }
    m_Engine.Commit(created);
    return true;
}

void SceneLoader::ProcessChanges() {
    auto& scenes = m_Engine.m_Scenes;
    // Unloads asked for in an earlier frame finish now.
    for (std::size_t i = 0; i < m_PendingUnloads.size();) {
        if (m_PendingUnloads[i].second >= Time::frameCount()) {
            ++i;
            continue;
        }
        std::string name = m_PendingUnloads[i].first;
        m_PendingUnloads.erase(m_PendingUnloads.begin() + static_cast<long>(i));
        Scene* s = m_Engine.GetScene(name);
        if (!s) {
            Log::Warning("Unload of scene '" + name + "', which is not loaded");
            continue;
        }
        UnloadNow(s);
        std::erase_if(scenes, [&](const std::unique_ptr<Scene>& p) { return p.get() == s; });
        if (m_Engine.m_Active == s) m_Engine.m_Active = scenes.empty() ? nullptr : scenes.front().get();
    }
    if (!m_PendingLoads.empty()) {
        auto loads = std::move(m_PendingLoads);
        m_PendingLoads.clear();
        m_InChanges = true;
        for (auto& l : loads) LoadNow(l.name, l.mode);
        m_InChanges = false;
    }
    if (!m_Engine.m_Active) {
        scenes.push_back(std::make_unique<Scene>("Untitled"));
        m_Engine.m_Active = scenes.back().get();
    }
}
