#pragma once
// A clip: keyframed curves on objects below the animated one, each named by
// its path of child names ("Root/Head/EyeL"; "" is the animated object
// itself) and the property it drives. Clips are JSON files in content/anim/:
//
//   {"length": 0.6, "wrap": "Loop",
//    "curves": [
//      {"path": "Root", "property": "position", "interp": "smooth",
//       "keys": [[0, [0, 0, 0]], [0.3, [0, 0.08, 0]], [0.6, [0, 0, 0]]]},
//      {"path": "Root/Head/EyeL", "property": "active",
//       "keys": [{"t": 0, "v": true}, {"t": 0.5, "v": false}]}]}
//
// Properties: "position", "rotation" (Euler degrees, interpolated angle by
// angle, so a key of 360 spins once), "scale" (local), "color" (the
// MeshRenderer's material colour, rgb or rgba), "active" (held from key to
// key). "interp" ("linear", "smooth" or "step") is the curve's default; a key
// given as an object may set its own. "length" defaults to the last key's
// time; "wrap" is "Loop" or "Clamp" (the default: the last pose holds).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/JsonFwd.h"

enum class AnimatedProperty : std::uint8_t { Position, Rotation, Scale, Color, Active };
enum class WrapMode : std::uint8_t { Clamp, Loop };

struct ClipCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    AnimationCurve curve;
};

class AnimationClip {
public:
    std::string name;  // the file's own name unless it gives one ("Run" for "Hero/Run")
    float length = 0.0f;
    WrapMode wrap = WrapMode::Clamp;
    std::vector<ClipCurve> curves;

    // Time in the clip for time since it started: wrapped for a loop,
    // clamped to the clip otherwise.
    float LocalTime(float time) const;
    // The clip's length for timing, never zero (a one-pose clip plays in an instant).
    float Duration() const { return length > 1e-4f ? length : 1e-4f; }

    // Reads a clip; on failure returns null with the reason in error, naming
    // the file (source) and the field.
    static std::shared_ptr<AnimationClip> FromJson(const Json& doc, const std::string& source,
                                                   std::string& error);
};

// Number of values a property's curve carries.
int PropertyDimension(AnimatedProperty property);
