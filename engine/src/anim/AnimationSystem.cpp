/*
 * Advances every registered animation player once a frame. Players enter the list in OnEnable and
 * leave it in OnDisable, which can happen in the middle of the walk when an animation switches
 * objects on or off.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

// Null when there is no engine, which OnEnable and OnDisable both check for.
AnimationSystem* AnimationSystem::Get() {
    return Engine::Exists() ? Engine::Get().GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::AfterFrame() { Update(Time::deltaTime()); }

void AnimationSystem::Update(float dt) {
    m_Updating = true;
    // Players that join during the walk (an animated flag switching on an
    // object with its own animator) start next frame.
    const std::size_t n = m_Players.size();
    // Walks by index, because a player that registers meanwhile can make the vector move its
    // storage.
    for (std::size_t i = 0; i < n; ++i)
        if (AnimationPlayer* p = m_Players[i]) p->Advance(dt);
    m_Updating = false;
    if (m_Holes) {
        std::erase(m_Players, nullptr);
        m_Holes = false;
    }
}

void AnimationSystem::Register(AnimationPlayer* player) {
    // A player listed twice would be advanced twice a frame.
    if (std::find(m_Players.begin(), m_Players.end(), player) == m_Players.end()) m_Players.push_back(player);
}

void AnimationSystem::Unregister(AnimationPlayer* player) {
    auto it = std::find(m_Players.begin(), m_Players.end(), player);
    if (it == m_Players.end()) return;
    // Erasing now would shift the next player into a slot already passed and leave n too large.
    // The slot is emptied instead and removed after the walk.
    if (m_Updating) {
        *it = nullptr;
        m_Holes = true;
    } else {
        m_Players.erase(it);
    }
}

// Skips emptied slots, so the count is also right during an update.
std::size_t AnimationSystem::PlayerCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_Players.begin(), m_Players.end(), [](auto* p) { return p; }));
}

void AnimationPlayer::OnEnable() {
    if (auto* s = AnimationSystem::Get()) s->Register(this);
}

void AnimationPlayer::OnDisable() {
    if (auto* s = AnimationSystem::Get()) s->Unregister(this);
}
