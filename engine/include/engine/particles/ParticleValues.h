#pragma once
// The value types of a particle system's settings, and how files write them:
//   MinMaxFloat    2.5 (always), or [1, 3] (random between the two)
//   MinMaxColor    [r, g, b, a] (always), or [[r, g, b, a], [r, g, b, a]]
//   FloatCurve     [[0, 1], [1, 0]]: keys [time 0..1, value], straight lines
//   ColorGradient  [[0, [1, 1, 1, 0]], [0.2, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]
//   bursts         [{"time": 0, "count": 20, "cycles": 1, "interval": 0.1}]
//   enumerations   by name ("World") or by number (1)
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleDrawList.h"

struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a number
    MinMaxFloat(float a, float b) : min(a), max(b) {}
    bool IsConstant() const { return min == max; }
    // t in [0, 1] picks the value between the two.
    float At(float t) const { return min + (max - min) * t; }
    bool operator==(const MinMaxFloat&) const = default;
};

struct MinMaxColor {
    Color min{1.0f};
    Color max{1.0f};
    MinMaxColor() = default;
    MinMaxColor(const Color& c) : min(c), max(c) {}  // NOLINT
    MinMaxColor(const Color& a, const Color& b) : min(a), max(b) {}
    bool IsConstant() const { return min == max; }
    Color At(float t) const { return min + (max - min) * t; }
    bool operator==(const MinMaxColor&) const = default;
};

// A multiplier over a particle's life (time 0 at birth, 1 at death). No
// keys reads 1 throughout; before the first key and after the last the end
// values hold.
struct FloatCurve {
    std::vector<std::pair<float, float>> keys;  // sorted by time
    float Evaluate(float t) const;
    bool operator==(const FloatCurve&) const = default;
};

struct ColorGradient {
    std::vector<std::pair<float, Color>> keys;  // sorted by time
    Color Evaluate(float t) const;
    bool operator==(const ColorGradient&) const = default;
};

// `count` particles at `time` seconds into each cycle of the system, then
// again every `interval` seconds, `cycles` times in all.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    bool operator==(const ParticleBurst&) const = default;
};

enum class ParticleShape : std::uint8_t {
    Point,   // from the centre, in every direction
    Sphere,  // from inside (or on) a ball, outward
    Circle,  // from a flat disc (or its rim) in the local x-z plane, outward along it
    Cone,    // from a disc, upward (local +y) and spreading by `angle` towards the rim
};
enum class ParticleSpace : std::uint8_t {
    Local,  // particles move with the system's object
    World,  // particles stay where they were born (trails)
};
enum class ParticleStopAction : std::uint8_t {
    None,     // the object stays (its owner or a timer removes it)
    Destroy,  // the object is destroyed once the system has finished
};

// Readers for fields set from files; each throws LoadError naming what it
// expected. Found by argument lookup from the reflection registry.
void Read(const Json& j, MinMaxFloat& v);
void Read(const Json& j, MinMaxColor& v);
void Read(const Json& j, FloatCurve& v);
void Read(const Json& j, ColorGradient& v);
void Read(const Json& j, std::vector<ParticleBurst>& v);
void Read(const Json& j, ParticleShape& v);
void Read(const Json& j, ParticleSpace& v);
void Read(const Json& j, ParticleStopAction& v);
void Read(const Json& j, ParticleBlend& v);
