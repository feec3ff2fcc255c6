#pragma once
// Scene changes and object queries on the current engine.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

struct SceneManager {
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        Engine::Get().LoadScene(name, mode);
    }
    // Loads are never blocking here: the asynchronous form takes effect at the
    // end of the frame like LoadScene.
    static void LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
        Engine::Get().LoadScene(name, mode);
    }
    static void UnloadSceneAsync(const std::string& name) { Engine::Get().UnloadSceneAsync(name); }
    static std::string GetActiveSceneName() { return Engine::Get().ActiveSceneName(); }
    static bool IsSceneLoaded(const std::string& name) { return Engine::Get().GetScene(name) != nullptr; }
};

// Every live, non-destroying component of type T in the loaded scenes
// (persistent objects included), active objects only unless asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : Engine::Get().AllScenes())
        for (GameObject* root : s->RootObjects()) {
            if (root->IsDestroying()) continue;
            for (T* c : root->GetComponentsInChildren<T>(includeInactive))
                if (!c->gameObject()->IsDestroying()) out.push_back(c);
        }
    return out;
}

// The first one, in the same order; builds no lists (single-instance
// lookups may run every step).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Get().VisitScenes([&](Scene* s) {
        for (GameObject* root : s->RootObjects()) {
            if (root->IsDestroying()) continue;
            // Components of destroying objects are marked destroying too, and
            // GetComponent skips those.
            if ((found = root->GetComponentInChildren<T>(includeInactive))) return true;
        }
        return false;
    });
    return found;
}

inline GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr) {
    return Engine::Get().CreateObject(name, parent);
}

// Object by path from the roots of the loaded scenes ("Canvas/Dialog").
GameObject* FindGameObject(const std::string& path);
// First active object carrying the tag.
GameObject* FindWithTag(const std::string& tag);
