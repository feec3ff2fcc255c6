/*
 * Builds boxes and balls in the engine that Engine::Get() returns, so a test needs a running
 * engine before it calls the builders. A recorder component added to one of those objects keeps
 * its trigger and collision callbacks in the order they arrive, for the test to count or inspect
 * afterwards.
 */
#pragma once
// Small scene-building helpers for the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// The size goes to the collider and the object's scale is left alone. No Rigidbody is added.
inline GameObject* MakeBox(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
    GameObject* go = Engine::Get().CreateObject(name);
    go->transform.SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return go;
}

inline Rigidbody* MakeBall(const std::string& name, Vec3 pos, float radius = 0.5f, bool gravity = true) {
    GameObject* go = Engine::Get().CreateObject(name);
    go->transform.SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    return rb;
}

// Records what physics callbacks one object hears, with the step they came in.
struct PhysicsRecorder : Component {
    struct Call {
        std::string what;  // "enter", "stay", "exit", "collision"
        std::string other;
        long long frame;
    };
    std::vector<Call> calls;
    std::vector<Collision> collisions;
    // Optional hook for acting from inside a callback. It runs after the call has been stored, so
    // Count already includes it.
    std::function<void(const std::string&, Collider&)> onCall;

    void OnTriggerEnter(Collider& c) override { Add("enter", c); }
    void OnTriggerStay(Collider& c) override { Add("stay", c); }
    void OnTriggerExit(Collider& c) override { Add("exit", c); }
    void OnCollisionEnter(const Collision& c) override {
        // Stored before Add runs, so onCall can already read this collision.
        collisions.push_back(c);
        Add("collision", *c.collider);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& c : calls) n += c.what == what;
        return n;
    }

private:
    void Add(const std::string& what, Collider& c) {
        calls.push_back({what, c.gameObject()->name, Time::frameCount()});
        if (onCall) onCall(what, c);
    }
};
