/*
 * Searches the engine's scenes in AllScenes order and returns the first match, or null when none
 * of them has one.
 */
#include "engine/core/SceneManager.h"

GameObject* FindGameObject(const std::string& path) {
    for (Scene* s : Engine::Get().AllScenes())
        if (GameObject* go = s->Find(path)) return go;
    return nullptr;
}

GameObject* FindWithTag(const std::string& tag) {
    std::function<GameObject*(GameObject*)> walk = [&](GameObject* g) -> GameObject* {
        // An inactive or dying object hides its whole subtree, since its children are not walked.
        if (!g->activeInHierarchy() || g->IsDestroying()) return nullptr;
        if (g->tag == tag) return g;
        for (Transform* c : g->transform.children())
            if (GameObject* f = walk(c->gameObject())) return f;
        return nullptr;
    };
    for (Scene* s : Engine::Get().AllScenes())
        for (GameObject* r : s->RootObjects())
            if (GameObject* f = walk(r)) return f;
    return nullptr;
}
