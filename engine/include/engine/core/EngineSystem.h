#pragma once
// An engine-side subsystem (physics, input devices, audio, rendering) that
// the frame loop calls at fixed points. Register one with
//   HH_ENGINE_SYSTEM(PhysicsSystem, 100);
// systems are created with every Engine, in ascending order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}           // 1. input is polled
    virtual void FixedStep(float /*dt*/) {}  // 2. after the components' OnPhysicsStep, once per step
    virtual void AfterPhysics() {}         // 2. once per frame after the physics steps
    virtual void LateFrame() {}            // 5. after OnLateFrame
    virtual void EndFrame() {}             // 6. after destroys and scene loads
    virtual void Render() {}               // 7.
};

struct EngineSystemFactory {
    int order;
    std::string name;
    std::function<std::unique_ptr<EngineSystem>()> create;
};
std::vector<EngineSystemFactory>& EngineSystemFactories();

template <class T>
struct EngineSystemRegistrar {
    EngineSystemRegistrar(const char* name, int order) {
        EngineSystemFactories().push_back({order, name, [] { return std::make_unique<T>(); }});
    }
};

#define HH_ENGINE_SYSTEM(T, order) \
    [[maybe_unused]] static EngineSystemRegistrar<T> HH_SYSTEM_CONCAT(hh_system_, __LINE__)(#T, order)
#define HH_SYSTEM_CONCAT_INNER(a, b) a##b
#define HH_SYSTEM_CONCAT(a, b) HH_SYSTEM_CONCAT_INNER(a, b)
