#include "engine/render/ParticleDrawList.h"

#include <algorithm>

void ParticleDrawList::Clear() {
    for (std::size_t i = 0; i < m_Used; ++i) m_Batches[i].instances.clear();
    m_Used = 0;
}

ParticleBatch& ParticleDrawList::Batch(const std::string& sprite, ParticleBlend blend) {
    for (std::size_t i = 0; i < m_Used; ++i)
        if (m_Batches[i].blend == blend && m_Batches[i].sprite == sprite) return m_Batches[i];
    if (m_Used == m_Batches.size()) m_Batches.emplace_back();
    ParticleBatch& b = m_Batches[m_Used++];
    b.sprite = sprite;
    b.blend = blend;
    b.instances.clear();
    return b;
}

void ParticleDrawList::Sort(const Vec3& eye, const Vec3& forward) {
    // Additive groups after the see-through ones: a glow over a puff reads
    // right, a puff over a glow would dim it. An insertion pass keeps the
    // order of first use among equals (pictures repeat) and, unlike the
    // standard stable algorithms, needs no scratch memory.
    for (std::size_t i = 1; i < m_Used; ++i)
        for (std::size_t j = i; j > 0 && m_Batches[j - 1].blend == ParticleBlend::Additive &&
                                m_Batches[j].blend == ParticleBlend::Alpha;
             --j)
            std::swap(m_Batches[j - 1], m_Batches[j]);
    for (std::size_t i = 0; i < m_Used; ++i) {
        ParticleBatch& b = m_Batches[i];
        if (b.blend != ParticleBlend::Alpha || b.instances.size() < 2) continue;
        m_Keys.clear();
        for (std::uint32_t k = 0; k < b.instances.size(); ++k)
            m_Keys.emplace_back(-glm::dot(b.instances[k].position - eye, forward), k);
        // Nearer draws later; ties keep the order they were added in.
        std::sort(m_Keys.begin(), m_Keys.end());
        m_Scratch.clear();
        for (const auto& key : m_Keys) m_Scratch.push_back(b.instances[key.second]);
        b.instances.swap(m_Scratch);
    }
}

std::size_t ParticleDrawList::InstanceCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < m_Used; ++i) n += m_Batches[i].instances.size();
    return n;
}
