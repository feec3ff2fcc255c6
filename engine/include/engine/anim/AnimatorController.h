#pragma once
// The state machine an Animator runs: named parameters, states that play a
// clip or a 1-D blend of clips by a float parameter, and transitions between
// them. A JSON file in content/anim/:
//
//   {"parameters": [{"name": "Speed", "type": "Float"},
//                   {"name": "Grounded", "type": "Bool", "default": true},
//                   {"name": "Hurt", "type": "Trigger"}],
//    "defaultState": "Move",
//    "states": [
//      {"name": "Move", "blend": {"parameter": "Speed",
//                                 "motions": [{"clip": "Hero/Idle", "threshold": 0},
//                                             {"clip": "Hero/Run", "threshold": 6}]}},
//      {"name": "Jump", "clip": "Hero/Jump", "speed": 1.2}],
//    "transitions": [
//      {"from": "Move", "to": "Jump", "conditions": ["!Grounded", "YVelocity > 1"], "duration": 0.05},
//      {"from": "Any", "to": "Hurt", "conditions": ["Hurt"]},
//      {"from": "Land", "to": "Move", "exitTime": 1, "duration": 0.1}]}
//
// Parameter types: "Float", "Int", "Bool", "Trigger". Conditions: "Name"
// (a bool is true, a trigger is set), "!Name" (a bool is false), "Name > v",
// "Name < v" (floats and ints), "Name == v", "Name != v" (ints). A
// transition fires when all its conditions hold and, if it has an exitTime,
// once its state has played that share of its length (1 = to the end once;
// 2.5 = two and a half loops); "duration" is the cross-fade in seconds
// (default 0.1) and "offset" where in the new state it starts (a share of
// its length). "Any" transitions are tried first, in file order, then
// those of the current state; the triggers a transition names are consumed
// when it fires. An "Any" transition does not fire into the state already
// playing (or being faded to) unless "canTransitionToSelf" is set.
// Clips are named by their path under content/anim/ without ".json".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonFwd.h"

class AnimationClip;

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorMotion {
    int clip = -1;  // index into AnimatorController::clips
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    std::vector<AnimatorMotion> motions;  // one for a clip state; thresholds increase for a blend
    int blendParameter = -1;              // float parameter of a blend; -1 for a clip state
    float speed = 1.0f;
};

struct AnimatorTransition {
    int from = -1;  // kAnyState for transitions from any state
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;  // share of the source state's length
    float duration = 0.1f;  // cross-fade, seconds
    float offset = 0.0f;    // where the destination starts, share of its length
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    static constexpr int kAnyState = -2;

    std::string source;  // the file, for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // "Any" ones first, then by file order
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    int defaultState = 0;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    // Reads a state machine; its clips are loaded through loadClip (by path).
    // On failure returns null with the reason in error, naming the file and
    // the field (or the clip file that failed).
    using ClipLoader = std::shared_ptr<const AnimationClip> (*)(const std::string& path, std::string& error);
    static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& source,
                                                        ClipLoader loadClip, std::string& error);

    // Weights of a 1-D blend's motions for value: the two motions whose
    // thresholds enclose it share the weight linearly; below the first or
    // above the last threshold that motion alone plays.
    static void BlendWeights(const std::vector<AnimatorMotion>& motions, float value, float* weights);
};
