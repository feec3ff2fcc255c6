#pragma once
// Object lifetime of one engine: Destroy marks at once and takes effect at
// the end of the frame (or after a delay of game time); a destroyed tree's
// hooks run, then its objects are marked dead and released together.
#include <memory>
#include <vector>

#include "engine/core/Object.h"

class Component;
class Engine;
class GameObject;
class Scene;

class ObjectLifetime {
public:
    explicit ObjectLifetime(Engine& engine) : m_Engine(engine) {}
    void Destroy(Object* obj, float delay);
    // 6. of the frame loop: due delayed destroys, then the queue.
    void ProcessDestroys();
    bool HasQueued() const { return !m_Queue.empty(); }
    // Marks a component destroying and runs its OnDisable (when enabled).
    static void DisableForDestroy(Component* c);

private:
    struct Delayed {
        Ref<Object> target;
        double at;
    };
    static void MarkTree(GameObject* g);
    static void CollectTree(GameObject* g, std::vector<GameObject*>& out);
    void DestroyObjectTree(GameObject* go, std::vector<GameObject*>& killed);
    void DestroyComponentNow(Component* c);

    Engine& m_Engine;
    std::vector<Object*> m_Queue;
    std::vector<Delayed> m_Delayed;
};
