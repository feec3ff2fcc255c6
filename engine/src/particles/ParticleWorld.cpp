#include "engine/particles/ParticleWorld.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "particles/ParticleSprites.h"

ParticleWorld::ParticleWorld() { particles::RegisterSprites(); }

ParticleWorld::~ParticleWorld() = default;

ParticleWorld* ParticleWorld::Get() {
    return Engine::Exists() ? Engine::Get().GetSystem<ParticleWorld>() : nullptr;
}

void ParticleWorld::AfterFrame() { Simulate(Time::deltaTime()); }

void ParticleWorld::Simulate(float dt) {
    // By index over the systems present now: a system enabled while this
    // runs starts next frame; one that finishes only asks to be destroyed,
    // which happens at the end of the frame.
    const std::size_t n = m_Systems.size();
    for (std::size_t i = 0; i < n && i < m_Systems.size(); ++i) m_Systems[i]->Simulate(dt);
}

void ParticleWorld::DrawParticles(ParticleDrawList& list, const CameraView&) const {
    for (const ParticleSystem* s : m_Systems) s->AppendDraws(list);
}

void ParticleWorld::Add(ParticleSystem* system) {
    if (std::find(m_Systems.begin(), m_Systems.end(), system) == m_Systems.end()) m_Systems.push_back(system);
}

void ParticleWorld::Remove(ParticleSystem* system) { std::erase(m_Systems, system); }

std::uint64_t ParticleWorld::NextSeed() {
    // SplitMix64 of the run's seed and the serial: neighbouring serials give
    // unrelated streams.
    std::uint64_t z =
        (Engine::Exists() ? Engine::Get().Config().seed : 1) + 0x9e3779b97f4a7c15ull * ++m_Serial;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::size_t ParticleWorld::ParticleCount() const {
    std::size_t n = 0;
    for (const ParticleSystem* s : m_Systems) n += static_cast<std::size_t>(s->ParticleCount());
    return n;
}
