/*
 * Turns a JSON description of an animation state machine into a controller made of flat arrays
 * that refer to each other by index, and splits a blend value into motion weights. FromJson reads
 * parameters first, then states, then the default state and the transitions, because later
 * sections look up names in earlier ones through FindParameter and FindState. Those lookups turn
 * names into positions, so the arrays must not be reordered once indices are stored. A bad value
 * ends the whole load: Fail leaves by exception, and FromJson turns that into an error text and a
 * null result.
 */
#include "engine/anim/AnimatorController.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include "AnimJson.h"
#include "engine/anim/AnimationClip.h"

using namespace animjson;

// Linear search by exact, case-sensitive name. -1 means not found, and callers must test for it
// before using the result as an index. FromJson refuses duplicate names, so in a controller it
// built the first hit is the only one.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// FromJson also uses this for its duplicate check while states are still being added, when it sees
// just the states read so far.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Writes one weight per motion, so weights needs room for motions.size() floats; an empty list
// writes nothing. The weights add up to 1, and at most two neighbouring motions share them.
// Thresholds are expected in increasing order, which FromJson enforces, so the first and last
// motions are the ends of the range and values outside it are clamped to them.
void AnimatorController::BlendWeights(const std::vector<AnimatorMotion>& motions, float value,
                                      float* weights) {
    const std::size_t n = motions.size();
    for (std::size_t i = 0; i < n; ++i) weights[i] = 0.0f;
    if (n == 0) return;
    // The comparison is negated so that a NaN picks the first motion. Written as value <=
    // threshold, a NaN would fail this test and the later ones too, and leave the weights at zero.
    if (n == 1 || !(value > motions.front().threshold)) {  // also NaN
        weights[0] = 1.0f;
        return;
    }
    if (value >= motions.back().threshold) {
        weights[n - 1] = 1.0f;
        return;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        float a = motions[i].threshold, b = motions[i + 1].threshold;
        if (value >= a && value < b) {
            // With thresholds 0, 2, 6 and value 3, the interval is 2 to 6 and t = (3 - 2) / (6 -
            // 2) = 0.25, so the weights become 0, 0.75, 0.25. The test above guarantees a < b, so
            // the divisor is not zero.
            float t = (value - a) / (b - a);
            weights[i] = 1.0f - t;
            weights[i + 1] = t;
            return;
        }
    }
}

namespace {
// Names match exactly, so "float" is refused. Nothing is returned after the last line because Fail
// does not come back.
AnimatorParameterType ReadType(const Json& j, const std::string& where) {
    std::string t = Text(j, where);
    if (t == "Float") return AnimatorParameterType::Float;
    if (t == "Int") return AnimatorParameterType::Int;
    if (t == "Bool") return AnimatorParameterType::Bool;
    if (t == "Trigger") return AnimatorParameterType::Trigger;
    Fail(where, "unknown parameter type '" + t + "' (Float, Int, Bool or Trigger)");
}

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// One word is a bool or trigger test, three words are a numeric comparison, and other counts are
// refused. The parameters must already be in c, since the name is resolved to an index here and
// the parameter's type decides which forms are allowed.
AnimatorCondition ReadCondition(const AnimatorController& c, const Json& j, const std::string& where) {
    std::string text = Text(j, where);
    std::istringstream in(text);
    std::vector<std::string> tokens;
    // Splits on whitespace alone, so the operator needs spaces around it: "Speed > 2" gives three
    // tokens, while "Speed>2" is one token and is looked up as a parameter of that whole name.
    for (std::string t; in >> t;) tokens.push_back(t);
    AnimatorCondition cond;
    const char* form = "a condition is \"Name\", \"!Name\" or \"Name <op> value\" with > < == !=";
    if (tokens.size() == 1) {
        std::string name = tokens[0];
        // >> does not yield empty tokens, so name[0] exists. A lone "!" leaves an empty name,
        // which fails the lookup because FromJson accepts no unnamed parameter.
        bool negate = name[0] == '!';
        if (negate) name = name.substr(1);
        cond.parameter = c.FindParameter(name);
        if (cond.parameter < 0) Fail(where, "no parameter named '" + name + "'");
        AnimatorParameterType type = c.parameters[cond.parameter].type;
        if (type == AnimatorParameterType::Trigger && negate)
            Fail(where, "'" + name + "' is a trigger: it can only be tested as set (\"" + name + "\")");
        if (type != AnimatorParameterType::Bool && type != AnimatorParameterType::Trigger)
            Fail(where, "'" + name + "' is a " + TypeName(type) + ": compare it with > < == or !=");
        cond.mode = negate ? ConditionMode::IfNot : ConditionMode::If;
        return cond;
    }
    if (tokens.size() != 3) Fail(where, std::string(form) + ", not '" + text + "'");
    cond.parameter = c.FindParameter(tokens[0]);
    if (cond.parameter < 0) Fail(where, "no parameter named '" + tokens[0] + "'");
    AnimatorParameterType type = c.parameters[cond.parameter].type;
    const std::string& op = tokens[1];
    if (op == ">")
        cond.mode = ConditionMode::Greater;
    else if (op == "<")
        cond.mode = ConditionMode::Less;
    else if (op == "==")
        cond.mode = ConditionMode::Equals;
    else if (op == "!=")
        cond.mode = ConditionMode::NotEqual;
    else
        Fail(where, std::string(form) + ", not '" + text + "'");
    if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger)
        Fail(where, "'" + tokens[0] + "' is a " + TypeName(type) + ": test it as \"" + tokens[0] +
                        "\" or \"!" + tokens[0] + "\"");
    if (type == AnimatorParameterType::Float &&
        (cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual))
        Fail(where, "'" + tokens[0] + "' is a float: compare it with > or <");
    char* end = nullptr;
    cond.threshold = std::strtof(tokens[2].c_str(), &end);
    // strtof stops at the first character it can't use. An end still at the start means no number
    // was found, and an end short of the terminator means trailing text, so "1.5x" is refused
    // instead of being read as 1.5.
    if (end == tokens[2].c_str() || *end != '\0') Fail(where, "'" + tokens[2] + "' is not a number");
    // The threshold is a float for int parameters too, so wholeness is tested by a round trip: 2.5
    // becomes 2, then 2.0, which differs and is refused, while 3 comes back unchanged.
    if (type == AnimatorParameterType::Int &&
        cond.threshold != static_cast<float>(static_cast<int>(cond.threshold)))
        Fail(where, "'" + tokens[0] + "' is an int: compare it with a whole number");
    return cond;
}
}  // namespace

// On failure the result is null and error holds the source name followed by the message; on
// success error is left untouched. loadClip runs during the parse, so clips may already have been
// loaded when a later section fails.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& source,
                                                                 ClipLoader loadClip, std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->source = source;
    // Maps a path to its index in c->clips, so a clip used by several states or motions is loaded
    // once. The key is the literal text: two spellings of one path count as two clips.
    std::map<std::string, int> clipIndex;
    try {
        CheckObject(doc, {"parameters", "defaultState", "states", "transitions"}, "");
        if (const Json* params = Optional(doc, "parameters")) {
            Array(*params, "parameters");
            for (std::size_t i = 0; i < params->size(); ++i) {
                const std::string where = Index("parameters", i);
                const Json& p = (*params)[i];
                CheckObject(p, {"name", "type", "default"}, where);
                AnimatorParameter out;
                out.name = Text(Required(p, "name", where), Join(where, "name"));
                if (out.name.empty()) Fail(Join(where, "name"), "a parameter needs a name");
                if (c->FindParameter(out.name) >= 0)
                    Fail(Join(where, "name"), "a second parameter '" + out.name + "'");
                // The type has to be known before the default, because it decides which default
                // field is filled and how the JSON value is read. Without a default the fields
                // keep their initial values.
                out.type = ReadType(Required(p, "type", where), Join(where, "type"));
                if (const Json* d = Optional(p, "default")) {
                    const std::string dw = Join(where, "default");
                    switch (out.type) {
                        case AnimatorParameterType::Float:
                            out.defaultFloat = Number(*d, dw);
                            break;
                        case AnimatorParameterType::Int:
                            out.defaultInt = Integer(*d, dw);
                            break;
                        case AnimatorParameterType::Bool:
                            out.defaultBool = Boolean(*d, dw);
                            break;
                        case AnimatorParameterType::Trigger:
                            Fail(dw, "a trigger has no default (it starts unset)");
                    }
                }
                c->parameters.push_back(std::move(out));
            }
        }
        const Json& states = Array(Required(doc, "states", ""), "states");
        if (states.empty()) Fail("states", "a state machine needs at least one state");
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string where = Index("states", i);
            const Json& s = states[i];
            CheckObject(s, {"name", "clip", "blend", "speed"}, where);
            AnimatorState out;
            out.name = Text(Required(s, "name", where), Join(where, "name"));
            // "Any" is reserved because a transition's "from" uses it for kAnyState, so a state of
            // that name could not be chosen as a source.
            if (out.name.empty() || out.name == "Any")
                Fail(Join(where, "name"), "a state needs a name other than \"Any\"");
            if (c->FindState(out.name) >= 0) Fail(Join(where, "name"), "a second state '" + out.name + "'");
            if (const Json* sp = Optional(s, "speed")) {
                out.speed = Number(*sp, Join(where, "speed"));
                if (out.speed < 0.0f) Fail(Join(where, "speed"), "must not be negative");
            }
            // Gives the clip's index in c->clips, loading it at first use. The size is taken
            // before push_back, so it is the slot the new clip lands in. A failed load leaves
            // before anything is recorded.
            auto addClip = [&](const Json& j, const std::string& w) {
                std::string path = Text(j, w);
                if (auto it = clipIndex.find(path); it != clipIndex.end()) return it->second;
                std::string clipError;
                auto clip = loadClip(path, clipError);
                if (!clip) Fail(w, clipError);
                int index = static_cast<int>(c->clips.size());
                c->clips.push_back(std::move(clip));
                clipIndex.emplace(path, index);
                return index;
            };
            const Json* clip = Optional(s, "clip");
            const Json* blend = Optional(s, "blend");
            // Equal results mean that both keys are present or both are absent, and either case is
            // refused.
            if ((clip != nullptr) == (blend != nullptr))
                Fail(where, "a state has either a \"clip\" or a \"blend\"");
            if (clip) {
                // A plain clip is stored as a list of one motion, so both kinds of state share the
                // same form. The threshold of 0 has no effect in BlendWeights, which gives a
                // single motion full weight.
                out.motions.push_back({addClip(*clip, Join(where, "clip")), 0.0f});
            } else {
                const std::string bw = Join(where, "blend");
                CheckObject(*blend, {"parameter", "motions"}, bw);
                std::string param = Text(Required(*blend, "parameter", bw), Join(bw, "parameter"));
                out.blendParameter = c->FindParameter(param);
                if (out.blendParameter < 0) Fail(Join(bw, "parameter"), "no parameter named '" + param + "'");
                if (c->parameters[out.blendParameter].type != AnimatorParameterType::Float)
                    Fail(Join(bw, "parameter"), "a blend follows a float parameter");
                const Json& motions = Array(Required(*blend, "motions", bw), Join(bw, "motions"));
                if (motions.empty()) Fail(Join(bw, "motions"), "a blend needs at least one motion");
                for (std::size_t m = 0; m < motions.size(); ++m) {
                    const std::string mw = Index(Join(bw, "motions"), m);
                    CheckObject(motions[m], {"clip", "threshold"}, mw);
                    AnimatorMotion motion;
                    motion.clip = addClip(Required(motions[m], "clip", mw), Join(mw, "clip"));
                    motion.threshold = Number(Required(motions[m], "threshold", mw), Join(mw, "threshold"));
                    // Strict increase keeps two motions from sitting at the same point: 0, 1, 1
                    // fails at the third motion. The negated comparison refuses a NaN as well.
                    if (m > 0 && !(motion.threshold > out.motions.back().threshold))
                        Fail(Join(mw, "threshold"), "thresholds must increase");
                    out.motions.push_back(motion);
                }
            }
            // Added only when complete, so the duplicate check above does not compare a state with
            // itself.
            c->states.push_back(std::move(out));
        }
        if (const Json* d = Optional(doc, "defaultState")) {
            std::string name = Text(*d, "defaultState");
            c->defaultState = c->FindState(name);
            if (c->defaultState < 0) Fail("defaultState", "no state named '" + name + "'");
        }
        // Kept apart while reading so that they can be joined below in a different order from the
        // document's.
        std::vector<AnimatorTransition> fromAny, fromState;
        if (const Json* ts = Optional(doc, "transitions")) {
            Array(*ts, "transitions");
            for (std::size_t i = 0; i < ts->size(); ++i) {
                const std::string where = Index("transitions", i);
                const Json& t = (*ts)[i];
                CheckObject(
                    t, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                    where);
                AnimatorTransition out;
                std::string from = Text(Required(t, "from", where), Join(where, "from"));
                if (from == "Any") {
                    out.from = kAnyState;
                } else {
                    out.from = c->FindState(from);
                    if (out.from < 0) Fail(Join(where, "from"), "no state named '" + from + "'");
                }
                std::string to = Text(Required(t, "to", where), Join(where, "to"));
                // No state can be called "Any", so using it as a target fails here as an unknown
                // name.
                out.to = c->FindState(to);
                if (out.to < 0) Fail(Join(where, "to"), "no state named '" + to + "'");
                if (const Json* conds = Optional(t, "conditions")) {
                    Array(*conds, Join(where, "conditions"));
                    for (std::size_t k = 0; k < conds->size(); ++k)
                        out.conditions.push_back(
                            ReadCondition(*c, (*conds)[k], Index(Join(where, "conditions"), k)));
                }
                if (const Json* e = Optional(t, "exitTime")) {
                    if (out.from == kAnyState)
                        Fail(Join(where, "exitTime"), "an \"Any\" transition has no exit time");
                    out.hasExitTime = true;
                    out.exitTime = Number(*e, Join(where, "exitTime"));
                    if (out.exitTime < 0.0f) Fail(Join(where, "exitTime"), "must not be negative");
                }
                if (const Json* d = Optional(t, "duration")) {
                    out.duration = Number(*d, Join(where, "duration"));
                    if (out.duration < 0.0f) Fail(Join(where, "duration"), "must not be negative");
                }
                if (const Json* o = Optional(t, "offset")) out.offset = Number(*o, Join(where, "offset"));
                if (const Json* s = Optional(t, "canTransitionToSelf"))
                    out.canTransitionToSelf = Boolean(*s, Join(where, "canTransitionToSelf"));
                // Tests the flag and not the value, so an exit time of 0 with no conditions is
                // accepted.
                if (out.conditions.empty() && !out.hasExitTime)
                    Fail(where,
                         "a transition needs conditions or an exit time (it would fire at once, always)");
                (out.from == kAnyState ? fromAny : fromState).push_back(std::move(out));
            }
        }
        // "Any" transitions go first, and each group keeps its document order: Idle to Run, Any to
        // Hit, Run to Idle is stored as Any to Hit, Idle to Run, Run to Idle. A front-to-back walk
        // therefore meets the "Any" ones before those of a single state.
        c->transitions = std::move(fromAny);
        c->transitions.insert(c->transitions.end(), fromState.begin(), fromState.end());
    } catch (const Error& e) {
        error = source + ": " + e.what();
        return nullptr;
    }
    return c;
}
