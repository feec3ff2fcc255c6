#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/particles/ParticleWorld.h"

HH_COMPONENT(ParticleSystem)
    .Field("duration", &ParticleSystem::duration)
    .Field("loop", &ParticleSystem::loop)
    .Field("startDelay", &ParticleSystem::startDelay)
    .Field("startLifetime", &ParticleSystem::startLifetime)
    .Field("startSpeed", &ParticleSystem::startSpeed)
    .Field("startSize", &ParticleSystem::startSize)
    .Field("startRotation", &ParticleSystem::startRotation)
    .Field("rotationSpeed", &ParticleSystem::rotationSpeed)
    .Field("startColor", &ParticleSystem::startColor)
    .Field("gravityModifier", &ParticleSystem::gravityModifier)
    .Field("drag", &ParticleSystem::drag)
    .Field("orbitalSpeed", &ParticleSystem::orbitalSpeed)
    .Field("simulationSpace", &ParticleSystem::simulationSpace)
    .Field("maxParticles", &ParticleSystem::maxParticles)
    .Field("playOnAwake", &ParticleSystem::playOnAwake)
    .Field("randomSeed", &ParticleSystem::randomSeed)
    .Field("stopAction", &ParticleSystem::stopAction)
    .Field("rateOverTime", &ParticleSystem::rateOverTime)
    .Field("bursts", &ParticleSystem::bursts)
    .Field("shape", &ParticleSystem::shape)
    .Field("radius", &ParticleSystem::radius)
    .Field("radiusThickness", &ParticleSystem::radiusThickness)
    .Field("angle", &ParticleSystem::angle)
    .Field("spreadEvenly", &ParticleSystem::spreadEvenly)
    .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
    .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
    .Field("sprite", &ParticleSystem::sprite)
    .Field("blend", &ParticleSystem::blend);

namespace {
constexpr float kGravity = 9.81f;  // the physics world's default pull, downward
constexpr float kTwoPi = 6.2831853f;
constexpr std::uint32_t kBlock = ParticlePool::kBlockSize;
// A frame this long against a very short looping cycle would emit for ever;
// past this many cycles in one step the rest of the step is skipped.
constexpr int kMaxCyclesPerStep = 256;

Vec3 RotateAboutY(const Vec3& v, float c, float s) {
    return Vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}
}  // namespace

// Where and how the emitter stood for this frame's births: the world pose at
// the end of the frame, and where it stood at the start (world-space births
// are spread along the way between, so a fast trail stays unbroken).
struct ParticleSystem::Emitter {
    Mat4 localToWorld{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 start{0.0f}, end{0.0f};
    Vec3 gravity{0.0f};  // in the simulation space
};

void ParticleSystem::OnCreate() {
    m_World = ParticleWorld::Get();
    std::uint64_t seed = randomSeed;
    if (seed == 0 && m_World) seed = m_World->NextSeed();
    m_Random.Seed(seed);
}

void ParticleSystem::OnEnable() {
    if (!m_World) return;
    m_World->Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Clear();
    m_Playing = m_Emitting = false;
    if (m_World) m_World->Remove(this);
}

void ParticleSystem::OnDestroy() {
    Clear();
    if (m_World) m_World->Remove(this);
}

void ParticleSystem::Play() {
    if (m_Emitting) return;
    // A seed of its own gives the same show every time it plays.
    if (randomSeed != 0) m_Random.Seed(randomSeed);
    m_Time = 0.0;
    m_CycleTime = 0.0;
    m_RateCarry = 0.0;
    m_HasLastPosition = false;
    m_Playing = m_Emitting = true;
}

void ParticleSystem::Stop() { m_Emitting = false; }

void ParticleSystem::Clear() {
    if (!m_World) return;
    ParticlePool& pool = m_World->Pool();
    for (std::uint32_t b = m_Head; b != ParticlePool::kNone;) {
        std::uint32_t next = pool.Next(b);
        pool.Release(b);
        b = next;
    }
    m_Head = m_Tail = ParticlePool::kNone;
    m_BlockCount = 0;
    m_Count = 0;
}

float ParticleSystem::ScaleFactor() const {
    Vec3 s = glm::abs(transform().lossyScale());
    return (s.x + s.y + s.z) / 3.0f;
}

Particle* ParticleSystem::NewParticle() {
    if (!m_World || m_Count >= static_cast<std::uint32_t>(std::max(0, maxParticles))) return nullptr;
    ParticlePool& pool = m_World->Pool();
    if (m_Count == m_BlockCount * kBlock) {
        std::uint32_t b = pool.Acquire();
        if (m_Head == ParticlePool::kNone)
            m_Head = b;
        else
            pool.SetNext(m_Tail, b);
        m_Tail = b;
        ++m_BlockCount;
    }
    return &pool.Slots(m_Tail)[m_Count++ % kBlock];
}

void ParticleSystem::TrimBlocks() {
    ParticlePool& pool = m_World->Pool();
    const std::uint32_t keep = (m_Count + kBlock - 1) / kBlock;
    if (keep == m_BlockCount) return;
    std::uint32_t b = m_Head, last = ParticlePool::kNone;
    for (std::uint32_t i = 0; i < keep; ++i) {
        last = b;
        b = pool.Next(b);
    }
    while (b != ParticlePool::kNone) {
        std::uint32_t next = pool.Next(b);
        pool.Release(b);
        b = next;
    }
    if (last == ParticlePool::kNone) {
        m_Head = m_Tail = ParticlePool::kNone;
    } else {
        pool.SetNext(last, ParticlePool::kNone);
        m_Tail = last;
    }
    m_BlockCount = keep;
}

void ParticleSystem::Simulate(float dt) {
    if (!m_World || !(dt >= 0.0f)) return;
    if (m_Count > 0) UpdateParticles(dt);
    if (m_Emitting) EmitOverTime(dt);
    m_Time += dt;
    m_LastPosition = transform().position();
    m_HasLastPosition = true;
    if (m_Playing && !m_Emitting && m_Count == 0) {
        m_Playing = false;
        if (stopAction == ParticleStopAction::Destroy) Engine::Get().Destroy(gameObject());
    }
}

void ParticleSystem::UpdateParticles(float dt) {
    ParticlePool& pool = m_World->Pool();
    const bool world = simulationSpace == ParticleSpace::World;
    Vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    if (!world) gravity = glm::inverse(transform().rotation()) * gravity;
    const float keep = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    const bool orbit = orbitalSpeed != 0.0f;
    const float turn = orbitalSpeed * kDeg2Rad * dt;
    const float c = std::cos(turn), s = std::sin(turn);
    // World-space orbits turn about the system's up axis through its origin.
    const Quat toWorld = transform().rotation();
    const Quat toLocal = glm::inverse(toWorld);
    const Vec3 centre = world ? transform().position() : Vec3(0.0f);

    // Survivors are copied forward in place (oldest first stays oldest
    // first), then the blocks left empty at the end go back to the pool.
    std::uint32_t readBlock = m_Head, writeBlock = m_Head;
    std::uint32_t readSlot = 0, writeSlot = 0;
    Particle* read = pool.Slots(readBlock);
    Particle* write = read;
    std::uint32_t alive = 0;
    for (std::uint32_t n = 0; n < m_Count; ++n) {
        Particle& p = read[readSlot];
        p.age += dt;
        if (p.age < p.lifetime) {
            p.velocity = (p.velocity + gravity * dt) * keep;
            p.position += p.velocity * dt;
            if (orbit) {
                if (world) {
                    p.position = centre + toWorld * RotateAboutY(toLocal * (p.position - centre), c, s);
                    p.velocity = toWorld * RotateAboutY(toLocal * p.velocity, c, s);
                } else {
                    p.position = RotateAboutY(p.position, c, s);
                    p.velocity = RotateAboutY(p.velocity, c, s);
                }
            }
            p.rotation += p.spin * dt;
            if (&write[writeSlot] != &p) write[writeSlot] = p;
            ++alive;
            if (++writeSlot == kBlock) {
                writeSlot = 0;
                writeBlock = pool.Next(writeBlock);
                write = writeBlock == ParticlePool::kNone ? nullptr : pool.Slots(writeBlock);
            }
        }
        if (++readSlot == kBlock) {
            readSlot = 0;
            readBlock = pool.Next(readBlock);
            read = readBlock == ParticlePool::kNone ? nullptr : pool.Slots(readBlock);
        }
    }
    m_Count = alive;
    TrimBlocks();
}

void ParticleSystem::EmitOverTime(float dt) {
    // This frame covers [m_Time, m_Time + dt) since Play; emission runs from
    // startDelay on.
    const double from = std::max(m_Time, static_cast<double>(startDelay));
    const double to = m_Time + dt;
    if (to <= from) return;

    Emitter e;
    e.localToWorld = transform().LocalToWorld();
    e.rotation = transform().rotation();
    e.end = transform().position();
    e.start = m_HasLastPosition ? m_LastPosition : e.end;
    e.gravity = Vec3(0.0f, -kGravity * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSpace::Local) e.gravity = glm::inverse(e.rotation) * e.gravity;

    const double cycle = std::max(duration, 0.001f);
    double left = to - from;
    for (int guard = 0; left > 1e-12 && guard < kMaxCyclesPerStep; ++guard) {
        const double segment = std::min(left, cycle - m_CycleTime);
        left -= segment;
        EmitSegment(e, m_CycleTime, m_CycleTime + segment, left, dt);
        m_CycleTime += segment;
        if (m_CycleTime >= cycle - 1e-9) {
            if (!loop) {
                m_Emitting = false;
                return;
            }
            m_CycleTime = 0.0;
        }
    }
}

// Births in [from, to) of the current cycle; `after` seconds of the frame
// follow the segment, so a particle born at t has lived (to - t + after) by
// the end of the frame.
void ParticleSystem::EmitSegment(const Emitter& e, double from, double to, double after, float dt) {
    for (const ParticleBurst& b : bursts)
        for (int c = 0; c < b.cycles; ++c) {
            const double at = b.time + static_cast<double>(c) * b.interval;
            if (at < from || at >= to) continue;
            const float age = static_cast<float>(to - at + after);
            for (int i = 0; i < b.count; ++i) EmitAt(e, age, dt, i, b.count);
        }
    if (rateOverTime > 0.0f) {
        const double rate = rateOverTime;
        const double total = m_RateCarry + rate * (to - from);
        // A hair of slack: a cycle summed from many frames may fall a
        // rounding error short of a whole particle.
        const auto n = static_cast<long long>(std::floor(total + 1e-9));
        for (long long k = 1; k <= n; ++k) {
            const double at = from + (static_cast<double>(k) - m_RateCarry) / rate;
            EmitAt(e, static_cast<float>(std::max(0.0, to - at + after)), dt, 0, 0);
        }
        m_RateCarry = total - static_cast<double>(n);
    }
}

void ParticleSystem::Emit(int count) {
    if (!m_World || count <= 0) return;
    Emitter e;
    e.localToWorld = transform().LocalToWorld();
    e.rotation = transform().rotation();
    e.start = e.end = transform().position();
    for (int i = 0; i < count; ++i) EmitAt(e, 0.0f, 0.0f, i, count);
}

// One birth. Every particle draws the same random numbers in the same order
// whatever the settings, so a changed setting does not reshuffle the rest.
// `index` of `count` places a burst's particles evenly when asked to.
void ParticleSystem::EmitAt(const Emitter& e, float age, float dt, int index, int count) {
    const float rLifetime = m_Random.Value(), rSpeed = m_Random.Value(), rSize = m_Random.Value();
    const float rRotation = m_Random.Value(), rSpin = m_Random.Value(), rColor = m_Random.Value();
    const float rAzimuth = m_Random.Value(), rRadius = m_Random.Value();
    const Vec3 rDirection = m_Random.OnUnitSphere();

    const float lifetime = startLifetime.At(rLifetime);
    if (!(lifetime > 0.0f) || age >= lifetime) return;
    Particle* p = NewParticle();
    if (!p) return;

    // Shape: a start point and a direction in the object's frame.
    Vec3 point(0.0f), direction = rDirection;
    const float thickness = math::Clamp01(radiusThickness);
    const float azimuth = (spreadEvenly && count > 0)
                              ? kTwoPi * static_cast<float>(index) / static_cast<float>(count)
                              : kTwoPi * rAzimuth;
    const Vec3 around(std::cos(azimuth), 0.0f, std::sin(azimuth));
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Sphere: {
            // Cube root: as many particles deep inside as near the rim, by volume.
            float inner = 1.0f - thickness;
            float r = radius * std::cbrt(inner * inner * inner + (1.0f - inner * inner * inner) * rRadius);
            point = direction * r;
            break;
        }
        case ParticleShape::Circle:
        case ParticleShape::Cone: {
            float inner = 1.0f - thickness;
            float share = std::sqrt(inner * inner + (1.0f - inner * inner) * rRadius);  // even over the disc
            point = around * (radius * share);
            if (shape == ParticleShape::Circle) {
                direction = around;
            } else {
                // Straight up at the centre, leaning out to `angle` at the rim; a
                // cone without a disc spreads evenly within the angle instead.
                float lean = radius > 0.0f ? angle * share : angle * std::sqrt(rRadius);
                float l = lean * kDeg2Rad;
                direction = Vec3(around.x * std::sin(l), std::cos(l), around.z * std::sin(l));
            }
            break;
        }
    }

    const float speed = startSpeed.At(rSpeed);
    Particle& q = *p;
    if (simulationSpace == ParticleSpace::World) {
        // Born on the way the emitter travelled this frame, at the share of
        // the frame its birth time falls at.
        float along = dt > 0.0f ? math::Clamp01(1.0f - age / dt) : 1.0f;
        Vec3 origin = math::Lerp(e.start, e.end, along);
        q.position = Vec3(e.localToWorld * Vec4(point, 1.0f)) - e.end + origin;
        q.velocity = e.rotation * direction * speed;
    } else {
        q.position = point;
        q.velocity = direction * speed;
    }
    q.age = age;
    q.lifetime = lifetime;
    q.color = startColor.At(rColor);
    q.size = startSize.At(rSize);
    q.rotation = startRotation.At(rRotation) * kDeg2Rad;
    q.spin = rotationSpeed.At(rSpin) * kDeg2Rad;
    if (age > 0.0f) {
        // The part of the frame it has already lived, so births stay evenly
        // spaced whatever the frame rate.
        Vec3 gravity = simulationSpace == ParticleSpace::World ? Vec3(0.0f, -kGravity * gravityModifier, 0.0f)
                                                               : e.gravity;
        q.velocity = (q.velocity + gravity * age) * (drag > 0.0f ? std::exp(-drag * age) : 1.0f);
        q.position += q.velocity * age;
        q.rotation += q.spin * age;
    }
}

void ParticleSystem::AppendDraws(ParticleDrawList& list) const {
    if (!m_World || m_Count == 0) return;
    const ParticlePool& pool = m_World->Pool();
    ParticleBatch& batch = list.Batch(sprite, blend);
    const bool local = simulationSpace == ParticleSpace::Local;
    const Mat4& toWorld = transform().LocalToWorld();
    const float scale = ScaleFactor();
    std::uint32_t left = m_Count;
    for (std::uint32_t b = m_Head; left > 0 && b != ParticlePool::kNone; b = pool.Next(b)) {
        const Particle* slots = pool.Slots(b);
        for (std::uint32_t i = 0; i < kBlock && left > 0; ++i, --left) {
            const Particle& p = slots[i];
            const float t = p.age / p.lifetime;
            ParticleInstance out;
            out.color = p.color * colorOverLifetime.Evaluate(t);
            out.size = p.size * sizeOverLifetime.Evaluate(t) * scale;
            if (out.color.w <= 0.002f || out.size <= 0.0f) continue;
            out.position = local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
            out.rotation = p.rotation;
            batch.instances.push_back(out);
        }
    }
}

std::vector<Particle> ParticleSystem::Particles() const {
    std::vector<Particle> out;
    if (!m_World) return out;
    const ParticlePool& pool = m_World->Pool();
    std::uint32_t left = m_Count;
    for (std::uint32_t b = m_Head; left > 0 && b != ParticlePool::kNone; b = pool.Next(b))
        for (std::uint32_t i = 0; i < kBlock && left > 0; ++i, --left) out.push_back(pool.Slots(b)[i]);
    return out;
}
