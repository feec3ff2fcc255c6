/*
 * Owns the objects of a scene in m_Objects and lists the parentless ones, in order, in m_Roots,
 * where path lookups start. Adopt and Release pass ownership between scenes one object at a time,
 * TakeAll moves a whole scene's content, and each object's m_Scene and m_IsRoot change along with
 * the lists.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

Scene::~Scene() = default;

// For "A/B/C" the root must be named A and the rest, "B/C", is left to its transform. Where
// several roots share a name, the search goes on until one of them has the rest.
GameObject* Scene::Find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : m_Roots) {
        if (r->name != first || r->IsDestroying()) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform.Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    GameObject* raw = obj.get();
    raw->m_Scene = this;
    m_Objects.push_back(std::move(obj));
    if (!raw->transform.parent()) AddRoot(raw);
    // Children follow their parent.
    for (Transform* c : raw->transform.children()) {
        // Release moves one object alone, so each child still held by another scene is fetched
        // here, and the recursion brings its own children.
        Scene* old = c->gameObject()->m_Scene;
        if (old && old != this) Adopt(old->Release(c->gameObject()));
    }
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    RemoveRoot(obj);
    auto it = std::find_if(m_Objects.begin(), m_Objects.end(), [&](auto& p) { return p.get() == obj; });
    if (it == m_Objects.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    m_Objects.erase(it);
    out->m_Scene = nullptr;
    return out;
}

void Scene::ReleaseDead(std::vector<std::unique_ptr<GameObject>>& out) {
    std::erase_if(m_Roots, [](GameObject* g) {
        if (g->IsAlive()) return false;
        g->m_IsRoot = false;
        return true;
    });
    std::erase_if(m_Objects, [&](std::unique_ptr<GameObject>& g) {
        if (g->IsAlive()) return false;
        g->m_Scene = nullptr;
        out.push_back(std::move(g));
        return true;
    });
}

// With three roots, index 1 inserts before the second; -1 or 3 appends.
void Scene::AddRoot(GameObject* obj, int index) {
    // A flag instead of a search: building n roots stays linear.
    if (obj->m_IsRoot) return;
    obj->m_IsRoot = true;
    if (index < 0 || index >= static_cast<int>(m_Roots.size()))
        m_Roots.push_back(obj);
    else
        m_Roots.insert(m_Roots.begin() + index, obj);
}

void Scene::RemoveRoot(GameObject* obj) {
    if (!obj->m_IsRoot) return;
    obj->m_IsRoot = false;
    std::erase(m_Roots, obj);
}

void Scene::TakeAll(Scene& from) {
    for (auto& owned : from.m_Objects) {
        owned->m_Scene = this;
        m_Objects.push_back(std::move(owned));
    }
    from.m_Objects.clear();
    for (GameObject* root : from.m_Roots) {
        // AddRoot returns at once for a flagged object, so the old scene's flag must go first.
        root->m_IsRoot = false;
        AddRoot(root);
    }
    from.m_Roots.clear();
}
