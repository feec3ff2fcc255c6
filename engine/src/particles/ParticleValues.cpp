/*
 * Reads the JSON forms of a particle system's settings and evaluates its keyed curves and
 * gradients. The Read overloads check the form of the input and throw LoadError when it does not
 * fit; keyed values go through ReadKeys and enums through ReadEnum. ReadKeys enforces the time
 * order that EvaluateKeys depends on when it searches for the pair of keys around a time. Targets
 * are assigned only after the whole value has been read, so a throw leaves the old setting in
 * place.
 */
#include "engine/particles/ParticleValues.h"

#include <algorithm>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Reflection.h"

namespace {
// Holds the first value before the first key and the last value after the last one, and blends in
// between. With keys (0, 1) and (0.5, 3), t = 0.25 lies halfway, so the result is 2. `none` is the
// answer when there are no keys. Keys must be sorted by time.
template <class V, class Lerp>
V EvaluateKeys(const std::vector<std::pair<float, V>>& keys, float t, V none, Lerp lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        // Stops at the first key at or after t. Two keys at the same time therefore make a step:
        // with keys at 0, 0.5, 0.5 and 1, t = 0.5 gives the first of the pair, and anything just
        // later blends from the second.
        if (t > t1) continue;
        const auto& [t0, v0] = keys[i - 1];
        float span = t1 - t0;
        return lerp(v0, v1, span > 0.0f ? (t - t0) / span : 1.0f);
    }
    return keys.back().second;
}

// The type is checked here, ahead of reflect::Read, so that the error names the value that was
// wrong.
float Number(const Json& j, const char* what) {
    if (!j.is_number()) throw LoadError(std::string("wrong type: expected a number for ") + what);
    float v = 0.0f;
    reflect::Read(j, v);
    return v;
}

Color ColorOf(const Json& j) {
    Vec4 c;
    reflect::Read(j, c);
    return c;
}

// Keys [[time, value], ...]; times in 0..1, not decreasing.
template <class V, class ReadValue>
std::vector<std::pair<float, V>> ReadKeys(const Json& j, ReadValue readValue) {
    if (!j.is_array()) throw LoadError("wrong type: expected an array of [time, value] keys");
    std::vector<std::pair<float, V>> keys;
    for (const Json& k : j) {
        if (!k.is_array() || k.size() != 2) throw LoadError("each key is [time, value]");
        float t = Number(k[0], "a key's time");
        if (t < 0.0f || t > 1.0f) throw LoadError("a key's time is a share of the life, 0 to 1");
        // Equal times pass, because a pair of them is how a sudden step is written.
        if (!keys.empty() && t < keys.back().first) throw LoadError("keys must be in time order");
        keys.emplace_back(t, readValue(k[1]));
    }
    return keys;
}

// The position of a name in `names` is the enum value it stands for, so the list must follow the
// enum's order. Names match exactly, case included; an integer is taken too if it is a valid
// index, 0 to N - 1.
template <class E, std::size_t N>
void ReadEnum(const Json& j, E& v, const char* const (&names)[N], const char* what) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                v = static_cast<E>(i);
                return;
            }
    } else if (j.is_number_integer()) {
        int n = 0;
        reflect::Read(j, n);
        if (n >= 0 && static_cast<std::size_t>(n) < N) {
            v = static_cast<E>(n);
            return;
        }
    }
    // Reached by an unknown name, an index out of range or a wrong type alike; the message lists
    // the accepted names, quoted and parted by commas.
    std::string list;
    for (std::size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string("\"") + names[i] + "\"";
    throw LoadError(std::string("unknown ") + what + " " + j.dump() + " (one of " + list + ")");
}
}  // namespace

// Without keys the curve is a constant 1, which leaves the size it multiplies unchanged.
float FloatCurve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.0f, [](float a, float b, float u) { return a + (b - a) * u; });
}

// Without keys the gradient is 1 in all channels, so the particle keeps its start colour and
// alpha.
Color ColorGradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color(1.0f),
                        [](const Color& a, const Color& b, float u) { return a + (b - a) * u; });
}

void Read(const Json& j, MinMaxFloat& v) {
    if (j.is_array()) {
        if (j.size() != 2) throw LoadError("wrong type: expected a number or [min, max]");
        v = MinMaxFloat(Number(j[0], "min"), Number(j[1], "max"));
        return;
    }
    if (!j.is_number()) throw LoadError("wrong type: expected a number or [min, max]");
    v = MinMaxFloat(Number(j, "the value"));
}

void Read(const Json& j, MinMaxColor& v) {
    // Both forms are arrays, so the first element decides: an array inside means two colours, a
    // number means the channels of one.
    if (j.is_array() && j.size() == 2 && j[0].is_array()) {
        v = MinMaxColor(ColorOf(j[0]), ColorOf(j[1]));
        return;
    }
    if (!j.is_array() || j.size() != 4)
        throw LoadError("wrong type: expected a colour [r, g, b, a] or two of them to pick between");
    v = MinMaxColor(ColorOf(j));
}

void Read(const Json& j, FloatCurve& v) {
    v.keys = ReadKeys<float>(j, [](const Json& x) { return Number(x, "a key's value"); });
}

void Read(const Json& j, ColorGradient& v) { v.keys = ReadKeys<Color>(j, ColorOf); }

// Bursts are collected in a local list that replaces the old one at the end; an empty array clears
// them. Keys left out of a burst keep the defaults of ParticleBurst.
void Read(const Json& j, std::vector<ParticleBurst>& v) {
    if (!j.is_array()) throw LoadError("wrong type: expected an array of bursts");
    std::vector<ParticleBurst> out;
    for (const Json& b : j) {
        if (!b.is_object())
            throw LoadError("each burst is an object {\"time\", \"count\", \"cycles\", \"interval\"}");
        ParticleBurst burst;
        for (auto& [key, value] : b.items()) {
            if (key == "time") {
                burst.time = Number(value, "a burst's time");
            } else if (key == "count") {
                reflect::Read(value, burst.count);
            } else if (key == "cycles") {
                reflect::Read(value, burst.cycles);
            } else if (key == "interval") {
                burst.interval = Number(value, "a burst's interval");
            } else {
                throw LoadError("unknown key '" + key + "' in a burst");
            }
        }
        // Cycle c fires at time + c * interval, so time 0.5, cycles 3 and interval 0.2 give 0.5,
        // 0.7 and 0.9. An interval of 0 is allowed and fires all the cycles at once.
        if (burst.time < 0.0f || burst.count < 0 || burst.cycles < 1 || burst.interval < 0.0f)
            throw LoadError("a burst needs time >= 0, count >= 0, cycles >= 1 and interval >= 0");
        out.push_back(burst);
    }
    v = std::move(out);
}

void Read(const Json& j, ParticleShape& v) {
    static const char* const names[] = {"Point", "Sphere", "Circle", "Cone"};
    ReadEnum(j, v, names, "shape");
}

void Read(const Json& j, ParticleSpace& v) {
    static const char* const names[] = {"Local", "World"};
    ReadEnum(j, v, names, "simulation space");
}

void Read(const Json& j, ParticleStopAction& v) {
    static const char* const names[] = {"None", "Destroy"};
    ReadEnum(j, v, names, "stop action");
}

void Read(const Json& j, ParticleBlend& v) {
    static const char* const names[] = {"Alpha", "Additive"};
    ReadEnum(j, v, names, "blending");
}
