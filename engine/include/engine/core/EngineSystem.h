#pragma once
// An engine-side subsystem (platform events, input, physics, canvas, audio,
// rendering) that the frame loop calls at fixed points. The engine is given
// its systems as one list in frame order (the runtime's StandardSystems);
// within each step they run in that order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}             // 1. input is polled
    virtual void FixedStep(float /*dt*/) {}  // 2. after the components' OnPhysicsStep, once per step
    virtual void AfterPhysics() {}           // 2. once per frame after the physics steps
    virtual void AfterFrame() {}             // 4. after OnFrame and the routines, before OnLateFrame
    virtual void LateFrame() {}              // 5. after OnLateFrame
    virtual void EndFrame() {}               // 6. after destroys and scene loads
    virtual void Render() {}                 // 7.
};

// One system of the list: made when the engine is, after the systems before
// it (so it may look them up through Engine::Get()).
struct SystemEntry {
    std::string name;
    std::function<std::unique_ptr<EngineSystem>()> make;
};
using SystemList = std::vector<SystemEntry>;

template <class T, class... Args>
SystemEntry MakeSystemEntry(std::string name, Args... args) {
    return {std::move(name), [=] { return std::unique_ptr<EngineSystem>(std::make_unique<T>(args...)); }};
}
