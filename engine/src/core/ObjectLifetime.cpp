#include "ObjectLifetime.h"

#include <algorithm>

#include "RoutineScheduler.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

void ObjectLifetime::MarkTree(GameObject* g) {
    g->m_Destroying = true;
    for (auto& c : g->m_Components) c->m_Destroying = true;
    for (Transform* ch : g->transform.children()) MarkTree(ch->gameObject());
}

void ObjectLifetime::CollectTree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (Transform* ch : g->transform.children()) CollectTree(ch->gameObject(), out);
}

void ObjectLifetime::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (delay > 0.0f) {
        m_Delayed.push_back({Ref<Object>(obj), Time::time() + delay});
        return;
    }
    if (auto* t = dynamic_cast<Transform*>(obj)) obj = t->gameObject();
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->m_Destroying) return;
        MarkTree(go);
        go->transform.HierarchyChanged();
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->m_Destroying) return;
        c->m_Destroying = true;
        if (c->m_GameObject) c->m_GameObject->transform.HierarchyChanged();
    }
    m_Queue.push_back(obj);
}

void ObjectLifetime::ProcessDestroys() {
    const double now = Time::time();
    for (std::size_t i = 0; i < m_Delayed.size();) {
        if (!m_Delayed[i].target) {
            m_Delayed.erase(m_Delayed.begin() + static_cast<long>(i));
        } else if (now >= m_Delayed[i].at - 1e-9) {
            Object* o = m_Delayed[i].target.Get();
            m_Delayed.erase(m_Delayed.begin() + static_cast<long>(i));
            Destroy(o, 0.0f);
        } else {
            ++i;
        }
    }
    if (m_Queue.empty()) return;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> deadComponents;
    // Locals, not members: a hook may unload a scene, which destroys anew.
    std::vector<GameObject*> killed;
    std::vector<Scene*> dirtyScenes;
    for (int guard = 0; guard < 16 && !m_Queue.empty(); ++guard) {
        auto queue = std::move(m_Queue);
        m_Queue.clear();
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
                        p->HierarchyChanged();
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
                    owner->transform.HierarchyChanged();
                }
            }
        }
    }
    // One pass per scene, so unloading a big scene stays linear.
    std::sort(dirtyScenes.begin(), dirtyScenes.end());
    dirtyScenes.erase(std::unique(dirtyScenes.begin(), dirtyScenes.end()), dirtyScenes.end());
    for (Scene* scene : dirtyScenes) scene->ReleaseDead(graveyard);
    if (graveyard.empty() && deadComponents.empty()) return;
    m_Engine.CompactLists(EngineKey());
    // Freed only now, after the lists forgot them.
    graveyard.clear();
    deadComponents.clear();
}

void ObjectLifetime::DisableForDestroy(Component* c) {
    c->m_Destroying = true;
    if (c->m_EnableState) {
        c->m_EnableState = false;
        c->OnDisable();
    }
}

void ObjectLifetime::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    DisableForDestroy(c);
    if (c->m_Created) c->OnDestroy();
    m_Engine.Routines().StopOwnedBy(c);
    c->MarkDead();
    m_Engine.MarkListsDirty(EngineKey());
}

void ObjectLifetime::DestroyObjectTree(GameObject* go, std::vector<GameObject*>& killed) {
    std::vector<GameObject*> order, all;
    // OnDisable and OnDestroy may add children or components to the dying
    // tree; those go with it, hooks included, so nothing live is freed.
    for (int pass = 0; pass < 8; ++pass) {
        order.clear();
        CollectTree(go, order);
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
    CollectTree(go, order);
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
    m_Engine.MarkListsDirty(EngineKey());
}
