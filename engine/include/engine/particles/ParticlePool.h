#pragma once
// Storage of every live particle, shared by all particle systems. It hands
// out blocks of kBlockSize particles; a system chains the blocks it holds
// and gives them back as its particles die or it goes. Storage only grows
// when no block is free, so once a level has reached its busiest moment no
// more memory is taken, however many effects come and go.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

struct Particle {
    Vec3 position{0.0f};  // in the system's simulation space
    float age = 0.0f;     // seconds lived
    Vec3 velocity{0.0f};
    float lifetime = 1.0f;
    Color color{1.0f};      // at birth; the gradient over life multiplies it
    float size = 1.0f;      // at birth; the curve over life multiplies it
    float rotation = 0.0f;  // radians
    float spin = 0.0f;      // radians per second
};

class ParticlePool {
public:
    static constexpr std::uint32_t kBlockSize = 32;
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // A free block, linked to nothing; the storage grows if none is free.
    std::uint32_t Acquire();
    void Release(std::uint32_t block);
    // Grows the storage to hold at least `particles` (warm-up).
    void Reserve(std::size_t particles);

    Particle* Slots(std::uint32_t block) {
        return &m_Particles[static_cast<std::size_t>(block) * kBlockSize];
    }
    const Particle* Slots(std::uint32_t block) const {
        return &m_Particles[static_cast<std::size_t>(block) * kBlockSize];
    }
    std::uint32_t Next(std::uint32_t block) const { return m_Next[block]; }
    void SetNext(std::uint32_t block, std::uint32_t next) { m_Next[block] = next; }

    std::size_t Capacity() const { return m_Particles.size(); }  // particles
    std::size_t BlocksInUse() const { return m_Next.size() - m_Free.size(); }
    // How often the storage has grown (steady play keeps it still).
    std::size_t Growths() const { return m_Growths; }

private:
    void Grow(std::size_t blocks);

    std::vector<Particle> m_Particles;
    std::vector<std::uint32_t> m_Next;  // chain links, one per block
    std::vector<std::uint32_t> m_Free;  // free blocks, a stack: the last given back goes out first
    std::size_t m_Growths = 0;
};
