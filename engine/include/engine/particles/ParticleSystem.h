#pragma once
// A particle emitter on an object: short-lived sprites born from a shape,
// moving, changing colour and size over their lives, drawn as soft
// camera-facing squares. The particle world (ParticleWorld) advances every
// enabled system once a frame in game time and hands their particles to the
// renderer; the particles themselves live in the world's shared pool.
//
// A cycle lasts `duration` seconds; bursts fire at set times into it and
// `rateOverTime` particles a second are born across it. A system that does
// not loop stops emitting after one cycle and has finished once its last
// particle has died. Settings are plain fields, read when they are used, so
// code may change them at any time (a start delay set right after creation
// still holds back the first particle).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/particles/ParticlePool.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleValues.h"
#include "engine/render/ParticleDrawList.h"

class ParticleWorld;

class ParticleSystem : public Component {
public:
    // Sprites made by the engine: a soft round dot, and a plump star.
    static constexpr const char* kSoftSprite = "builtin:particle";
    static constexpr const char* kStarSprite = "builtin:particle-star";

    // Main.
    float duration = 5.0f;  // seconds in one cycle
    bool loop = true;
    float startDelay = 0.0f;  // seconds from Play to the first emission
    MinMaxFloat startLifetime{5.0f};
    MinMaxFloat startSpeed{5.0f};
    MinMaxFloat startSize{1.0f};
    MinMaxFloat startRotation{0.0f};  // degrees, in the picture's plane
    MinMaxFloat rotationSpeed{0.0f};  // degrees per second
    MinMaxColor startColor;
    float gravityModifier = 0.0f;  // share of the world's gravity (9.81 down); below 0 floats up
    float drag = 0.0f;             // share of the speed lost per second (frame-rate independent)
    float orbitalSpeed = 0.0f;     // degrees per second about the system's up axis
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
    unsigned randomSeed = 0;  // 0: a seed of its own, from the run's seed and creation order
    ParticleStopAction stopAction = ParticleStopAction::None;

    // Emission.
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;

    // Shape, in the object's frame.
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;
    float radiusThickness = 1.0f;  // share of the radius, from the rim inward, that emits (0: the rim only)
    float angle = 25.0f;           // cone: degrees from the axis, reached at the rim
    bool spreadEvenly = false;     // circle and cone: a burst's particles stand at even angles

    // Over each particle's life (multiplying the start values).
    ColorGradient colorOverLifetime;
    FloatCurve sizeOverLifetime;

    // Drawing.
    std::string sprite = kSoftSprite;  // a TextureStore key: an engine sprite or a picture file
    ParticleBlend blend = ParticleBlend::Alpha;

    // Starts from the beginning (the delay, then the first cycle) unless it
    // is already emitting.
    void Play();
    // No more emission; living particles finish their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // `count` particles now, whatever the emission settings (delay included).
    void Emit(int count);

    bool IsEmitting() const { return m_Emitting; }
    // Emitting, waiting for its delay, or still showing particles.
    bool IsPlaying() const { return m_Playing; }
    int ParticleCount() const { return static_cast<int>(m_Count); }
    // Seconds since Play.
    double SystemTime() const { return m_Time; }
    // Pool blocks held (tests).
    std::uint32_t BlockCount() const { return m_BlockCount; }

    // The world calls these once a frame; tests may too.
    void Simulate(float dt);
    void AppendDraws(ParticleDrawList& list) const;
    // A copy of the particles as stored (in the simulation space), oldest first.
    std::vector<Particle> Particles() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Emitter;  // the emitter's pose for one frame's births
    void UpdateParticles(float dt);
    void EmitOverTime(float dt);
    void EmitSegment(const Emitter& e, double from, double to, double after, float dt);
    void EmitAt(const Emitter& e, float age, float dt, int index, int count);
    Particle* NewParticle();
    void TrimBlocks();
    float ScaleFactor() const;

    ParticleWorld* m_World = nullptr;
    ParticleRandom m_Random;
    std::uint32_t m_Head = ParticlePool::kNone, m_Tail = ParticlePool::kNone;
    std::uint32_t m_BlockCount = 0;
    std::uint32_t m_Count = 0;
    double m_Time = 0.0;        // since Play
    double m_CycleTime = 0.0;   // into the current cycle of emission
    double m_RateCarry = 0.0;   // share of the next particle already earned
    Vec3 m_LastPosition{0.0f};  // where the emitter stood at the end of the last frame
    bool m_HasLastPosition = false;
    bool m_Playing = false;
    bool m_Emitting = false;
};
