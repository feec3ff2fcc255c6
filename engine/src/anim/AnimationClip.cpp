/*
 * Reads an animation document into an AnimationClip and maps running time to time within the clip.
 * FromJson takes the length before the curves, because keys are checked against it, and leaves to
 * the end what depends on all curves: a length that was not given, and the slopes. The readers
 * throw animjson errors, which FromJson catches, so its caller gets null and a message that starts
 * with the source.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "AnimJson.h"

using namespace animjson;

// The number of floats each key holds for a property. ReadValue and the curve both take their size
// from here, so a new property needs its count here first.
int PropertyDimension(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Color:
            return 4;
        case AnimatedProperty::Active:
            return 1;
        default:
            return 3;
    }
}

// With a length of 2, time 5 gives 1 in a loop and 2 when clamped; time 2 gives 0 in a loop, since
// the end is the start again. A length of zero returns early, as fmod by zero would give NaN.
float AnimationClip::LocalTime(float time) const {
    if (time <= 0.0f || length <= 0.0f) return 0.0f;
    if (wrap == WrapMode::Loop) return std::fmod(time, length);
    return time < length ? time : length;
}

namespace {
// Names must match exactly, in lower case. Fail does not return, so no value is needed after it.
AnimatedProperty ReadProperty(const Json& j, const std::string& where) {
    std::string p = Text(j, where);
    if (p == "position") return AnimatedProperty::Position;
    if (p == "rotation") return AnimatedProperty::Rotation;
    if (p == "scale") return AnimatedProperty::Scale;
    if (p == "color") return AnimatedProperty::Color;
    if (p == "active") return AnimatedProperty::Active;
    Fail(where, "unknown property '" + p + "' (position, rotation, scale, color or active)");
}

KeyInterpolation ReadInterpolation(const Json& j, const std::string& where) {
    std::string s = Text(j, where);
    if (s == "linear") return KeyInterpolation::Linear;
    if (s == "smooth") return KeyInterpolation::Smooth;
    if (s == "step") return KeyInterpolation::Step;
    Fail(where, "unknown interpolation '" + s + "' (linear, smooth or step)");
}

// Writes PropertyDimension(property) floats, so out must have room for that many.
void ReadValue(const Json& j, AnimatedProperty property, float* out, const std::string& where) {
    if (property == AnimatedProperty::Active) {
        // Flags must be true or false in the document, not 0 or 1; they become floats so that
        // every property fits the same curve type.
        if (j.is_boolean())
            out[0] = j.get<bool>() ? 1.0f : 0.0f;
        else
            Fail(where, "expected true or false");
        return;
    }
    if (!j.is_array()) Fail(where, "expected an array of numbers");
    std::size_t want = static_cast<std::size_t>(PropertyDimension(property));
    bool colour = property == AnimatedProperty::Color;
    if (j.size() != want && !(colour && j.size() == 3))
        Fail(where, colour ? "expected 3 or 4 numbers (rgb or rgba)" : "expected 3 numbers");
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = Number(j[i], Index(where, i));
    // A colour of three numbers is opaque: [1, 0, 0] is stored as 1, 0, 0, 1.
    if (colour && j.size() == 3) out[3] = 1.0f;
}
}  // namespace

// The source is used for messages and, when the document has no name, for the clip's name. On
// success error is left untouched.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, const std::string& source,
                                                       std::string& error) {
    auto clip = std::make_shared<AnimationClip>();
    try {
        CheckObject(doc, {"name", "length", "wrap", "curves"}, "");
        if (const Json* n = Optional(doc, "name")) clip->name = Text(*n, "name");
        if (const Json* w = Optional(doc, "wrap")) {
            std::string wrap = Text(*w, "wrap");
            if (wrap == "Loop")
                clip->wrap = WrapMode::Loop;
            else if (wrap == "Clamp")
                clip->wrap = WrapMode::Clamp;
            else
                Fail("wrap", "expected \"Loop\" or \"Clamp\"");
        }
        // Kept apart from the length's value, because a given length of zero is allowed for a
        // clamped clip and must still bound its keys.
        bool lengthGiven = false;
        if (const Json* l = Optional(doc, "length")) {
            clip->length = Number(*l, "length");
            if (clip->length < 0.0f) Fail("length", "must not be negative");
            lengthGiven = true;
        }
        const Json& curves = Array(Required(doc, "curves", ""), "curves");
        if (curves.empty()) Fail("curves", "a clip needs at least one curve");
        float lastKey = 0.0f;
        for (std::size_t ci = 0; ci < curves.size(); ++ci) {
            const std::string where = Index("curves", ci);
            const Json& c = curves[ci];
            CheckObject(c, {"path", "property", "interp", "keys"}, where);
            ClipCurve out;
            out.path = Text(Required(c, "path", where), Join(where, "path"));
            // The path "." is stored as an empty one, so later code sees a single spelling for
            // both.
            if (out.path == ".") out.path.clear();
            out.property = ReadProperty(Required(c, "property", where), Join(where, "property"));
            // The dimension must be set before the first key, since AddKey copies that many floats
            // from value.
            out.curve = AnimationCurve(PropertyDimension(out.property));
            KeyInterpolation curveInterp = KeyInterpolation::Linear;
            if (const Json* i = Optional(c, "interp"))
                curveInterp = ReadInterpolation(*i, Join(where, "interp"));
            // An on/off flag cannot be halfway: it is held from key to key.
            if (out.property == AnimatedProperty::Active) curveInterp = KeyInterpolation::Step;
            const Json& keys = Array(Required(c, "keys", where), Join(where, "keys"));
            if (keys.empty()) Fail(Join(where, "keys"), "a curve needs at least one key");
            for (std::size_t ki = 0; ki < keys.size(); ++ki) {
                const std::string kw = Index(Join(where, "keys"), ki);
                const Json& k = keys[ki];
                float time = 0.0f;
                float value[AnimationCurve::kMaxDimension] = {};
                // A key's own interpolation wins over the curve's, which wins over linear. The
                // short form [time, value] has no place for one and takes the curve's.
                KeyInterpolation interp = curveInterp;
                if (k.is_array()) {
                    if (k.size() != 2) Fail(kw, "a key is [time, value] or {\"t\": time, \"v\": value}");
                    time = Number(k[0], Index(kw, 0));
                    ReadValue(k[1], out.property, value, Index(kw, 1));
                } else if (k.is_object()) {
                    CheckObject(k, {"t", "v", "interp"}, kw);
                    time = Number(Required(k, "t", kw), Join(kw, "t"));
                    ReadValue(Required(k, "v", kw), out.property, value, Join(kw, "v"));
                    if (const Json* i = Optional(k, "interp")) {
                        interp = ReadInterpolation(*i, Join(kw, "interp"));
                        // The word was still read above, so a misspelt one fails even though a
                        // flag steps whatever it says.
                        if (out.property == AnimatedProperty::Active) interp = KeyInterpolation::Step;
                    }
                } else {
                    Fail(kw, "a key is [time, value] or {\"t\": time, \"v\": value}");
                }
                if (time < 0.0f) Fail(kw, "key time must not be negative");
                // Equal times fail too. Evaluate searches the times by halves and ComputeSlopes
                // divides by their differences, so both rely on a strict rise.
                if (ki > 0 && !(time > out.curve.KeyTime(ki - 1)))
                    Fail(kw, "key times must increase (this key is at " + std::to_string(time) +
                                 " s, after one at " + std::to_string(out.curve.KeyTime(ki - 1)) + " s)");
                // The small margin forgives rounding: with a length of 1, a key at 1.000005
                // passes. ComputeSlopes uses the same margin to find a key on the loop's end.
                if (lengthGiven && time > clip->length + 1e-5f)
                    Fail(kw, "key at " + std::to_string(time) + " s is past the clip's length of " +
                                 std::to_string(clip->length) + " s");
                out.curve.AddKey(time, value, interp);
            }
            // Must come before out is moved into the clip. Curves ending at 1.5 and 2 give 2, the
            // length used when none was given.
            lastKey = std::max(lastKey, out.curve.EndTime());
            clip->curves.push_back(std::move(out));
        }
        if (!lengthGiven) clip->length = lastKey;
        // Checked once the length is settled, so a loop whose only keys are at time 0 and that
        // gives no length fails here as well.
        if (clip->wrap == WrapMode::Loop && clip->length <= 0.0f)
            Fail("length", "a looping clip needs a length above zero");
        // Needs the final wrap mode and length, because a loop's end slopes depend on where its
        // seam lies.
        for (ClipCurve& c : clip->curves) c.curve.ComputeSlopes(clip->wrap == WrapMode::Loop, clip->length);
    } catch (const Error& e) {
        // The half-read clip is dropped, so no caller sees one.
        error = source + ": " + e.what();
        return nullptr;
    }
    // The file name serves as the name: "anim/menu/pop.json" gives "pop". The size test keeps a
    // file called just ".json" from ending up with an empty name.
    if (clip->name.empty()) {
        std::string base = source;
        if (auto slash = base.find_last_of('/'); slash != std::string::npos) base = base.substr(slash + 1);
        if (base.size() > 5 && base.ends_with(".json")) base.resize(base.size() - 5);
        clip->name = base;
    }
    return clip;
}
