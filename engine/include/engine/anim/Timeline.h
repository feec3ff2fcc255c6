#pragma once
// A cut-scene's timeline: tracks that each drive one object, named by its
// path from the scene root, over the seconds of the scene. A JSON file in
// content/timelines/ ("Intro" is content/timelines/Intro.json):
//
//   {"duration": 20,
//    "tracks": [
//      {"type": "Transform", "path": "Hero", "interp": "smooth",
//       "position": [[0, [0, 0, 0]], [2, [3, 0, 0]]], "rotation": [[0, [0, 90, 0]]]},
//      {"type": "Activation", "path": "Shots/Wide", "spans": [[0, 4.5], [9, 20]]},
//      {"type": "Animator", "path": "Hero/Model",
//       "floats": [{"parameter": "DistanceToTarget", "keys": [[1, 0], [1.4, 0.5]]}],
//       "keys": [{"time": 3, "trigger": "Hurt"}, {"time": 4, "set": "Grounded", "value": false},
//                {"time": 5, "crossFade": "Jump", "duration": 0.1}, {"time": 6, "play": "Land"}]},
//      {"type": "Audio", "path": "Sounds", "keys": [{"time": 1, "clip": "E_Hello", "volume": 0.8}]},
//      {"type": "Parent", "path": "Hat", "keys": [{"time": 0, "parent": "Hero/Model/Hips/Head/HatSlot"}]},
//      {"type": "Field", "path": "Main Camera", "component": "CameraBrain",
//       "keys": [{"time": 9, "field": "blendTime", "value": 0}]},
//      {"type": "Signal", "path": "Director", "component": "Receiver",
//       "signals": [{"time": 2, "operation": "Open"}, {"time": 7, "operation": "Hide", "argument":
//       "Door"}]}]}
//
// Transform: local position, rotation (Euler degrees, interpolated angle by
// angle) and scale, keyed as in animation clips ([time, value] or {"t", "v",
// "interp"}; "interp" linear, smooth or step). Each property drives its
// object only from its first key to its last, so signals and other tracks
// may move the object outside that stretch.
// Activation: the object is on within each span [start, end) and off outside
// them. The track sets it at the first frame and at each edge it passes (so
// between edges others may switch it); a span reaching the end stays on.
// Animator: "floats" are curves on float parameters (held like transform
// properties); "keys" set a parameter ("set" with a true/false or number
// value), set a "trigger", jump to a state ("play", with "normalizedTime"),
// fade to one ("crossFade", with "duration") or start a legacy clip ("clip").
// Audio: plays the object's AudioSource, with its clip (from content/audio)
// and volume changed first when given.
// Parent: makes the object a child of another; with "keepWorldPose" (default
// false) it stays where it is, otherwise its local pose now counts from the
// new parent.
// Field: sets a field of the object's component of the given type, by the
// name scene files use, to the value given as a scene file gives it (a
// camera brain's blendTime of 0 makes the next change of shot a cut).
// Signal: calls a named operation (registered with .Operation) of the
// object's component of the given type, with the object named by
// "argument" when the operation takes one.
//
// Keys, parent changes and signals happen once each, in time order, however
// far a frame jumps. At the same time animator keys come first, then audio,
// parent and field keys, and signals last (each kind in file order), so a
// signal sees the state its moment set up. "duration" defaults to the last
// time any track names; a time past a given duration is an error.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/JsonFwd.h"

struct TimelineTransformTrack {
    std::string where;  // "tracks[2]", for messages
    std::string path;
    bool hasPosition = false, hasRotation = false, hasScale = false;
    AnimationCurve position{3}, rotation{3}, scale{3};
};

struct TimelineSpan {
    float start = 0.0f;
    float end = 0.0f;
};

struct TimelineActivationTrack {
    std::string where;
    std::string path;
    std::vector<TimelineSpan> spans;  // in time order, not overlapping
};

enum class TimelineAnimatorAction : std::uint8_t { Set, Trigger, Play, CrossFade, Clip };

struct TimelineAnimatorKey {
    std::string where;
    float time = 0.0f;
    TimelineAnimatorAction action = TimelineAnimatorAction::Set;
    std::string name;       // parameter, state or clip
    bool isBool = false;    // for Set: the value was true or false
    bool isWhole = false;   // for Set: the value was a whole number
    float value = 0.0f;     // for Set (a bool as 0 or 1); normalized time for Play
    float duration = 0.1f;  // for CrossFade
};

struct TimelineAnimatorCurve {
    std::string where;
    std::string parameter;
    AnimationCurve curve{1};
};

struct TimelineAnimatorTrack {
    std::string where;
    std::string path;
    std::vector<TimelineAnimatorCurve> floats;
    std::vector<TimelineAnimatorKey> keys;
};

struct TimelineAudioKey {
    std::string where;
    float time = 0.0f;
    std::string clip;      // empty: the source's own
    float volume = -1.0f;  // below zero: the source's own
};

struct TimelineAudioTrack {
    std::string where;
    std::string path;
    std::vector<TimelineAudioKey> keys;
};

struct TimelineParentKey {
    std::string where;
    float time = 0.0f;
    std::string parent;  // empty: the scene root
    bool keepWorldPose = false;
};

struct TimelineParentTrack {
    std::string where;
    std::string path;
    std::vector<TimelineParentKey> keys;
};

struct TimelineFieldKey {
    std::string where;
    float time = 0.0f;
    std::string field;
    std::shared_ptr<const Json> value;
};

struct TimelineFieldTrack {
    std::string where;
    std::string path;
    std::string component;  // the registered type of the component set
    std::vector<TimelineFieldKey> keys;
};

struct TimelineSignal {
    std::string where;
    float time = 0.0f;
    std::string operation;
    std::string argument;  // path of the object handed over; empty: none
};

struct TimelineSignalTrack {
    std::string where;
    std::string path;       // the receiving object
    std::string component;  // the registered type of its receiving component
    std::vector<TimelineSignal> signals;
};

class Timeline {
public:
    std::string source;  // the file, for messages
    float duration = 0.0f;
    std::vector<TimelineTransformTrack> transforms;
    std::vector<TimelineActivationTrack> activations;
    std::vector<TimelineAnimatorTrack> animators;
    std::vector<TimelineAudioTrack> audio;
    std::vector<TimelineParentTrack> parents;
    std::vector<TimelineFieldTrack> fields;
    std::vector<TimelineSignalTrack> signals;

    // Reads a timeline; on failure returns null with the reason in error,
    // naming the file (source) and the field.
    static std::shared_ptr<Timeline> FromJson(const Json& doc, const std::string& source, std::string& error);

    // content/timelines/<name>.json (or a document given with Register);
    // null with the reason in error when missing or broken.
    static std::shared_ptr<const Timeline> Load(const std::string& name, std::string& error);
    // A timeline given in code (tests, generated content), read in place of
    // a file of that name for the rest of the run.
    static void Register(const std::string& name, const Json& doc);
    static std::string FileOf(const std::string& name) { return "timelines/" + name + ".json"; }
};
