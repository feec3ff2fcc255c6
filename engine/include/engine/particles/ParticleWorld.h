#pragma once
// Every enabled particle system, the pool their particles live in, and the
// particles' way to the renderer. Once a frame, after the components' frame
// hooks and the routines (EngineSystem::AfterFrame), it advances each
// system by the frame's game time, so effects made during the frame's
// physics steps, frame hooks and routines show their first particles in the
// frame's own picture; a paused game (time scale 0) holds them still.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/particles/ParticlePool.h"
#include "engine/render/ParticleDrawList.h"

class ParticleSystem;

class ParticleWorld : public EngineSystem, public ParticleSource {
public:
    ParticleWorld();
    ~ParticleWorld() override;

    // The world of the current engine, or null.
    static ParticleWorld* Get();

    void AfterFrame() override;
    // What AfterFrame does, for a given step (benchmarks, tests).
    void Simulate(float dt);
    void DrawParticles(ParticleDrawList& list, const CameraView& camera) const override;

    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    ParticlePool& Pool() { return m_Pool; }
    const ParticlePool& Pool() const { return m_Pool; }
    // A seed for a system that names none: repeatable for a run's seed and
    // the order systems are made in.
    std::uint64_t NextSeed();

    std::size_t SystemCount() const { return m_Systems.size(); }
    std::size_t ParticleCount() const;

private:
    ParticlePool m_Pool;
    std::vector<ParticleSystem*> m_Systems;  // in the order enabled: the drawing order
    std::uint64_t m_Serial = 0;
};
