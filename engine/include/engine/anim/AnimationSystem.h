#pragma once
// Advances every enabled Animator and Animation once a frame, on game time,
// after the frame hooks and routines and before the late frame (so a pose
// follows the parameters set this frame, and late-frame work such as a
// camera sees it).
#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"

class AnimationPlayer;

class AnimationSystem : public EngineSystem {
public:
    // The system of the current engine, or null.
    static AnimationSystem* Get();

    void AfterFrame() override;
    // Advances all registered players by dt seconds (AfterFrame passes the frame's game time).
    void Update(float dt);

    void Register(AnimationPlayer* player);
    void Unregister(AnimationPlayer* player);
    std::size_t PlayerCount() const;

private:
    std::vector<AnimationPlayer*> m_Players;
    bool m_Updating = false;
    bool m_Holes = false;  // players left during an update; compacted after it
};
