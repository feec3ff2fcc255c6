#pragma once
// Camera-facing sprites of one frame, grouped by sprite and blending: each
// group is one instanced draw, however many particles it holds. Storage is
// kept from frame to frame, so a steady scene adds no allocations.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

struct CameraView;

enum class ParticleBlend : std::uint8_t {
    Alpha,     // see-through, drawn back to front
    Additive,  // glows: adds its light, order does not matter
};

struct ParticleInstance {
    Vec3 position{0.0f};  // world
    float size = 1.0f;    // edge of the square, world units
    Color color{1.0f};
    float rotation = 0.0f;  // radians, about the view direction
};

struct ParticleBatch {
    std::string sprite;  // TextureStore key
    ParticleBlend blend = ParticleBlend::Alpha;
    std::vector<ParticleInstance> instances;
};

class ParticleDrawList {
public:
    // Empties every group but keeps its storage.
    void Clear();
    // The group of this sprite and blending, made on first use in a frame.
    ParticleBatch& Batch(const std::string& sprite, ParticleBlend blend);
    // Orders see-through groups far to near as seen along `forward` from
    // `eye`, and puts additive groups after them.
    void Sort(const Vec3& eye, const Vec3& forward);

    std::size_t BatchCount() const { return m_Used; }
    const ParticleBatch& BatchAt(std::size_t i) const { return m_Batches[i]; }
    std::size_t InstanceCount() const;
    bool Empty() const { return InstanceCount() == 0; }

private:
    std::vector<ParticleBatch> m_Batches;  // the first m_Used are this frame's
    std::size_t m_Used = 0;
    std::vector<std::pair<float, std::uint32_t>> m_Keys;
    std::vector<ParticleInstance> m_Scratch;
};

// Something that adds particles to the frame the renderer is building.
class ParticleSource {
public:
    virtual ~ParticleSource() = default;
    virtual void DrawParticles(ParticleDrawList& list, const CameraView& camera) const = 0;
};
