#include "engine/particles/ParticlePool.h"

#include <algorithm>

std::uint32_t ParticlePool::Acquire() {
    if (m_Free.empty()) Grow(std::max<std::size_t>(16, m_Next.size()));
    std::uint32_t block = m_Free.back();
    m_Free.pop_back();
    m_Next[block] = kNone;
    return block;
}

void ParticlePool::Release(std::uint32_t block) {
    if (block >= m_Next.size()) return;
    m_Next[block] = kNone;
    m_Free.push_back(block);
}

void ParticlePool::Reserve(std::size_t particles) {
    std::size_t blocks = (particles + kBlockSize - 1) / kBlockSize;
    if (blocks > m_Next.size()) Grow(blocks - m_Next.size());
}

void ParticlePool::Grow(std::size_t blocks) {
    const std::size_t before = m_Next.size();
    const std::size_t after = before + blocks;
    m_Particles.resize(after * kBlockSize);
    m_Next.resize(after, kNone);
    // The free list is a stack: push the new blocks highest first, so low
    // blocks (warm in the cache) are handed out first.
    m_Free.reserve(after);
    for (std::size_t b = after; b-- > before;) m_Free.push_back(static_cast<std::uint32_t>(b));
    ++m_Growths;
}
