#pragma once
// The running routines of one engine: started by components, resumed once a
// frame after the frame hooks, ended when their owner is destroyed or its
// object is deactivated.
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

class Component;
struct LifeToken;

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component* owner, Routine routine);
    RoutineHandle StartHandle(Component* owner, Routine::Handle h);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(Component* owner);
    std::size_t RunningCount() const;
    // 4. of the frame loop.
    void Resume();
    // Frees the frames of routines that ended (before their owners are freed).
    void Prune();
    void Clear();

private:
    struct Running {
        RoutineHandle id;
        Component* owner;
        std::weak_ptr<LifeToken> ownerLife;
        Routine::Handle handle;
        bool finished = false;
        bool running = false;
    };
    std::vector<std::unique_ptr<Running>> m_Routines;
    RoutineHandle m_Next = 0;
};
