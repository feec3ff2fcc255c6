/*
 * Turns a timeline's JSON into a Timeline with one list of tracks per kind. FromJson reads the
 * duration first, then hands each track to the Read function for its type; these share one Reader
 * that checks times and remembers the latest. Names of objects, parameters, clips and fields stay
 * text here: TimelineBinding looks them up later and puts the stored where strings into its
 * messages. A mistake in the file ends the whole reading through Fail, which FromJson turns into a
 * null result and an error text. Load prefers registered documents to asset files.
 */
#include "engine/anim/Timeline.h"

#include <algorithm>
#include <map>

#include "AnimJson.h"
#include "engine/core/Assets.h"
#include "engine/core/RunLocal.h"

using namespace animjson;

namespace {
// The spelling must match exactly, capitals included. Fail does not return, so no value is needed
// after it.
KeyInterpolation ReadInterpolation(const Json& j, const std::string& where) {
    std::string s = Text(j, where);
    if (s == "linear") return KeyInterpolation::Linear;
    if (s == "smooth") return KeyInterpolation::Smooth;
    if (s == "step") return KeyInterpolation::Step;
    Fail(where, "unknown interpolation '" + s + "' (linear, smooth or step)");
}

// Keeps every time the file names, to check them against the duration and
// to find the default one.
struct Reader {
    // Starts at zero, the smallest time allowed, so a timeline that names no time at all and gives
    // no duration gets a duration of 0.
    float lastTime = 0.0f;
    bool durationGiven = false;
    float duration = 0.0f;

    // Track times of every kind come through here, so lastTime misses none of them. Other numbers,
    // such as a cross-fade's duration or a normalizedTime, are read with plain Number: they
    // neither stretch the timeline nor get checked against its end.
    float Time(const Json& j, const std::string& where) {
        float t = Number(j, where);
        if (t < 0.0f) Fail(where, "time must not be negative");
        // The small allowance lets a time pass that differs from the duration only by rounding.
        // With a duration of 2, a key at 2.000005 is taken and one at 2.1 fails.
        if (durationGiven && t > duration + 1e-5f)
            Fail(where, "time " + std::to_string(t) + " s is past the timeline's duration of " +
                            std::to_string(duration) + " s");
        lastTime = std::max(lastTime, t);
        return t;
    }

    // [[time, value], ...] or [{"t", "v", "interp"}, ...] into a curve of
    // curve.Dimension() numbers (a bare number for one).
    void Curve(const Json& keysJson, KeyInterpolation interp, AnimationCurve& curve,
               const std::string& where) {
        // The curve must arrive empty: key ki is compared with curve.KeyTime(ki - 1), which is the
        // key before it in the file only if both count from zero.
        const Json& keys = Array(keysJson, where);
        // An empty list is refused so that a curve that was read has a start and an end time,
        // which TimelineBinding::Sample asks for.
        if (keys.empty()) Fail(where, "needs at least one key");
        const int dim = curve.Dimension();
        for (std::size_t ki = 0; ki < keys.size(); ++ki) {
            const std::string kw = Index(where, ki);
            const Json& k = keys[ki];
            const Json* tj = nullptr;
            const Json* vj = nullptr;
            std::string vw;
            // A pair has no room for its own interpolation and takes the curve's; an object key
            // may override it for itself. The two forms can be mixed: on a linear curve, [[0, 1],
            // {"t": 2, "v": 5, "interp": "step"}] gives a linear key at 0 and a step key at 2.
            KeyInterpolation keyInterp = interp;
            if (k.is_array() && k.size() == 2) {
                tj = &k[0];
                vj = &k[1];
                vw = Index(kw, 1);
            } else if (k.is_object()) {
                CheckObject(k, {"t", "v", "interp"}, kw);
                tj = &Required(k, "t", kw);
                vj = &Required(k, "v", kw);
                vw = Join(kw, "v");
                if (const Json* i = Optional(k, "interp"))
                    keyInterp = ReadInterpolation(*i, Join(kw, "interp"));
            } else {
                Fail(kw, "a key is [time, value] or {\"t\": time, \"v\": value}");
            }
            // The place named in an error follows the form the key was written in: element 0 of a
            // pair, or the member t of an object.
            float time = Time(*tj, k.is_array() ? Index(kw, 0) : Join(kw, "t"));
            float value[AnimationCurve::kMaxDimension] = {};
            if (dim == 1) {
                value[0] = Number(*vj, vw);
            } else {
                // The list must have exactly the curve's length; a shorter one is an error and is
                // not filled up with zeros.
                if (!vj->is_array() || vj->size() != static_cast<std::size_t>(dim))
                    Fail(vw, "expected " + std::to_string(dim) + " numbers");
                for (int c = 0; c < dim; ++c) value[c] = Number((*vj)[c], Index(vw, c));
            }
            // Equal times fail too, unlike in CheckOrder, so no two keys of a curve share a moment
            // with different values. Keys at 0, 1 and 1 stop at the third.
            if (ki > 0 && !(time > curve.KeyTime(ki - 1)))
                Fail(kw, "key times must increase (this key is at " + std::to_string(time) +
                             " s, after one at " + std::to_string(curve.KeyTime(ki - 1)) + " s)");
            curve.AddKey(time, value, keyInterp);
        }
        // Runs after the loop so that it works on the complete list of keys.
        curve.ComputeSlopes(false, 0.0f);
    }

    // Moments of a track must come in time order, so the file reads as it plays.
    template <class Key>
    static void CheckOrder(const std::vector<Key>& keys, const std::string& where) {
        // Starts at the second key, so empty and single-key lists pass. Equal times are allowed:
        // moments at 1, 1 and 2 are accepted, and TimelineBinding keeps the file order of the
        // first two.
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (keys[i].time < keys[i - 1].time)
                Fail(keys[i].where, "times must not go back (this one is at " + std::to_string(keys[i].time) +
                                        " s, after one at " + std::to_string(keys[i - 1].time) + " s in " +
                                        where + ")");
    }
};

// Required deals with a path that is absent and this function with one that is empty, so a track
// that was read has a path to look up.
std::string PathField(const Json& track, const std::string& where) {
    std::string path = Text(Required(track, "path", where), Join(where, "path"));
    if (path.empty()) Fail(Join(where, "path"), "names no object");
    return path;
}

// Reads up to three curves, each with its own key times, so the position may come to rest while
// the rotation still runs. A property the file does not name keeps its flag unset, and Sample
// leaves it alone.
void ReadTransform(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "interp", "position", "rotation", "scale"}, where);
    TimelineTransformTrack track;
    track.where = where;
    track.path = PathField(t, where);
    // The default for all three curves; a single key written as an object can still differ.
    KeyInterpolation interp = KeyInterpolation::Linear;
    if (const Json* i = Optional(t, "interp")) interp = ReadInterpolation(*i, Join(where, "interp"));
    if (const Json* p = Optional(t, "position")) {
        r.Curve(*p, interp, track.position, Join(where, "position"));
        // Set after Curve has taken at least one key, so Sample can test the flag before it asks
        // the curve for its start and end.
        track.hasPosition = true;
    }
    if (const Json* p = Optional(t, "rotation")) {
        r.Curve(*p, interp, track.rotation, Join(where, "rotation"));
        track.hasRotation = true;
    }
    if (const Json* p = Optional(t, "scale")) {
        r.Curve(*p, interp, track.scale, Join(where, "scale"));
        track.hasScale = true;
    }
    if (!track.hasPosition && !track.hasRotation && !track.hasScale)
        Fail(where, "a transform track keys at least one of position, rotation and scale");
    out.transforms.push_back(std::move(track));
}

// Collects the spans during which the object is on. An empty list is accepted: the object is then
// switched off at the first sample and not touched again in that run.
void ReadActivation(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "spans"}, where);
    TimelineActivationTrack track;
    track.where = where;
    track.path = PathField(t, where);
    const std::string sw = Join(where, "spans");
    const Json& spans = Array(Required(t, "spans", where), sw);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::string w = Index(sw, i);
        const Json& s = spans[i];
        if (!s.is_array() || s.size() != 2) Fail(w, "a span is [start, end]");
        // Braces evaluate their members from left to right, so a bad start is reported ahead of a
        // bad end.
        TimelineSpan span{r.Time(s[0], Index(w, 0)), r.Time(s[1], Index(w, 1))};
        if (!(span.end > span.start)) Fail(w, "a span must end after it starts");
        // Spans may touch: [0, 1] followed by [1, 2] is accepted, while a second span starting at
        // 0.9 is refused.
        if (!track.spans.empty() && span.start < track.spans.back().end)
            Fail(w, "spans must come in time order without overlapping");
        track.spans.push_back(span);
    }
    out.activations.push_back(std::move(track));
}

// Reads two separate parts. The floats are curves that Sample writes over a stretch of time, and
// the keys are moments that Fire carries out one by one. Either part may be missing, but not both.
void ReadAnimator(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "floats", "keys"}, where);
    TimelineAnimatorTrack track;
    track.where = where;
    track.path = PathField(t, where);
    if (const Json* floats = Optional(t, "floats")) {
        const std::string fw = Join(where, "floats");
        Array(*floats, fw);
        for (std::size_t i = 0; i < floats->size(); ++i) {
            const std::string w = Index(fw, i);
            const Json& f = (*floats)[i];
            CheckObject(f, {"parameter", "interp", "keys"}, w);
            TimelineAnimatorCurve c;
            c.where = w;
            c.parameter = Text(Required(f, "parameter", w), Join(w, "parameter"));
            KeyInterpolation interp = KeyInterpolation::Linear;
            if (const Json* in = Optional(f, "interp")) interp = ReadInterpolation(*in, Join(w, "interp"));
            r.Curve(Required(f, "keys", w), interp, c.curve, Join(w, "keys"));
            track.floats.push_back(std::move(c));
        }
    }
    if (const Json* keys = Optional(t, "keys")) {
        const std::string kw = Join(where, "keys");
        Array(*keys, kw);
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const std::string w = Index(kw, i);
            const Json& k = (*keys)[i];
            CheckObject(k,
                        {"time", "set", "value", "trigger", "play", "normalizedTime", "crossFade", "duration",
                         "clip"},
                        w);
            TimelineAnimatorKey key;
            key.where = w;
            key.time = r.Time(Required(k, "time", w), Join(w, "time"));
            // Counts the actions found, so that the check after the branches can tell a key that
            // has none.
            int actions = 0;
            // Refuses members that belong to another action; names that begin with an underscore
            // pass. A second action is caught here as well: {"time": 1, "set": "Speed", "value":
            // 2, "play": "Run"} fails on play in the set branch, because only value may go with
            // set.
            auto allowOnly = [&](std::initializer_list<const char*> extra, const char* action) {
                for (auto& [name, value] : k.items()) {
                    if (name == "time" || name == action || (!name.empty() && name[0] == '_')) continue;
                    bool ok = false;
                    for (const char* e : extra) ok = ok || name == e;
                    if (!ok) Fail(Join(w, name), std::string("does not go with \"") + action + "\"");
                }
            };
            if (const Json* s = Optional(k, "set")) {
                ++actions;
                key.action = TimelineAnimatorAction::Set;
                key.name = Text(*s, Join(w, "set"));
                const Json& v = Required(k, "value", w);
                // The JSON type decides which parameters the key may set once Bind looks the name
                // up: true or false needs a bool, 3 fits a float or an int, and 2.5 or 3.0 fits a
                // float alone. The value itself is kept as a float in each case.
                if (v.is_boolean()) {
                    key.isBool = true;
                    key.value = v.get<bool>() ? 1.0f : 0.0f;
                } else {
                    key.value = Number(v, Join(w, "value"));
                    key.isWhole = v.is_number_integer();
                }
                allowOnly({"value"}, "set");
            }
            if (const Json* s = Optional(k, "trigger")) {
                ++actions;
                key.action = TimelineAnimatorAction::Trigger;
                key.name = Text(*s, Join(w, "trigger"));
                allowOnly({}, "trigger");
            }
            if (const Json* s = Optional(k, "play")) {
                ++actions;
                key.action = TimelineAnimatorAction::Play;
                key.name = Text(*s, Join(w, "play"));
                // Without a normalizedTime the state is played from 0; Fire hands this value to
                // Animator::Play.
                key.value = 0.0f;
                if (const Json* n = Optional(k, "normalizedTime"))
                    key.value = Number(*n, Join(w, "normalizedTime"));
                allowOnly({"normalizedTime"}, "play");
            }
            if (const Json* s = Optional(k, "crossFade")) {
                ++actions;
                key.action = TimelineAnimatorAction::CrossFade;
                key.name = Text(*s, Join(w, "crossFade"));
                if (const Json* d = Optional(k, "duration")) {
                    key.duration = Number(*d, Join(w, "duration"));
                    if (key.duration < 0.0f) Fail(Join(w, "duration"), "must not be negative");
                }
                allowOnly({"duration"}, "crossFade");
            }
            if (const Json* s = Optional(k, "clip")) {
                ++actions;
                key.action = TimelineAnimatorAction::Clip;
                key.name = Text(*s, Join(w, "clip"));
                allowOnly({}, "clip");
            }
            // Two actions have already failed in allowOnly, so a count other than one means zero
            // here, as in a key that holds just a time.
            if (actions != 1) Fail(w, "a key does one of set, trigger, play, crossFade or clip");
            track.keys.push_back(std::move(key));
        }
        Reader::CheckOrder(track.keys, kw);
    }
    // Empty lists count as missing, so a track with nothing but "keys": [] is refused.
    if (track.floats.empty() && track.keys.empty()) Fail(where, "an animator track needs floats or keys");
    out.animators.push_back(std::move(track));
}

// A key starts the source at its time, and may change its clip and volume just before. Without a
// clip the source plays the one it has at that moment.
void ReadAudio(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "keys"}, where);
    TimelineAudioTrack track;
    track.where = where;
    track.path = PathField(t, where);
    const std::string kw = Join(where, "keys");
    const Json& keys = Array(Required(t, "keys", where), kw);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string w = Index(kw, i);
        const Json& k = keys[i];
        CheckObject(k, {"time", "clip", "volume"}, w);
        TimelineAudioKey key;
        key.where = w;
        key.time = r.Time(Required(k, "time", w), Join(w, "time"));
        if (const Json* c = Optional(k, "clip")) {
            key.clip = Text(*c, Join(w, "clip"));
            // An empty name cannot be let through, because Bind reads an empty clip as "no clip
            // given" and would drop the mistake silently.
            if (key.clip.empty()) Fail(Join(w, "clip"), "names no clip");
        }
        if (const Json* v = Optional(k, "volume")) {
            key.volume = Number(*v, Join(w, "volume"));
            // After this a volume from the file is never negative, which matters because Fire
            // passes over a volume below zero.
            if (key.volume < 0.0f || key.volume > 1.0f) Fail(Join(w, "volume"), "must be from 0 to 1");
        }
        track.keys.push_back(std::move(key));
    }
    Reader::CheckOrder(track.keys, kw);
    out.audio.push_back(std::move(track));
}

void ReadParent(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "keys"}, where);
    TimelineParentTrack track;
    track.where = where;
    track.path = PathField(t, where);
    const std::string kw = Join(where, "keys");
    const Json& keys = Array(Required(t, "keys", where), kw);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string w = Index(kw, i);
        const Json& k = keys[i];
        CheckObject(k, {"time", "parent", "keepWorldPose"}, w);
        TimelineParentKey key;
        key.where = w;
        key.time = r.Time(Required(k, "time", w), Join(w, "time"));
        const Json& p = Required(k, "parent", w);
        // A null parent leaves key.parent empty, which Fire takes as the order to detach the
        // object. The member itself is required, so forgetting it is an error and not a detach.
        if (!p.is_null()) key.parent = Text(p, Join(w, "parent"));
        if (const Json* keep = Optional(k, "keepWorldPose"))
            key.keepWorldPose = Boolean(*keep, Join(w, "keepWorldPose"));
        track.keys.push_back(std::move(key));
    }
    Reader::CheckOrder(track.keys, kw);
    out.parents.push_back(std::move(track));
}

// Values are not checked against their fields here, since the component is found only when the
// timeline is bound. A value that does not fit shows up when its key fires, as a warning in the
// log.
void ReadFields(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "component", "keys"}, where);
    TimelineFieldTrack track;
    track.where = where;
    track.path = PathField(t, where);
    track.component = Text(Required(t, "component", where), Join(where, "component"));
    const std::string kw = Join(where, "keys");
    const Json& keys = Array(Required(t, "keys", where), kw);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string w = Index(kw, i);
        const Json& k = keys[i];
        CheckObject(k, {"time", "field", "value"}, w);
        TimelineFieldKey key;
        key.where = w;
        key.time = r.Time(Required(k, "time", w), Join(w, "time"));
        key.field = Text(Required(k, "field", w), Join(w, "field"));
        // Holds its own copy of the value, so the timeline does not depend on doc staying alive.
        key.value = std::make_shared<const Json>(Required(k, "value", w));
        track.keys.push_back(std::move(key));
    }
    Reader::CheckOrder(track.keys, kw);
    out.fields.push_back(std::move(track));
}

// Reads the calls a track makes on one component. An argument is the path of an object to pass
// along; Bind checks that the object exists and that the operation takes one.
void ReadSignals(Reader& r, const Json& t, const std::string& where, Timeline& out) {
    CheckObject(t, {"type", "path", "component", "signals"}, where);
    TimelineSignalTrack track;
    track.where = where;
    track.path = PathField(t, where);
    track.component = Text(Required(t, "component", where), Join(where, "component"));
    const std::string sw = Join(where, "signals");
    const Json& signals = Array(Required(t, "signals", where), sw);
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const std::string w = Index(sw, i);
        const Json& s = signals[i];
        CheckObject(s, {"time", "operation", "argument"}, w);
        TimelineSignal signal;
        signal.where = w;
        signal.time = r.Time(Required(s, "time", w), Join(w, "time"));
        signal.operation = Text(Required(s, "operation", w), Join(w, "operation"));
        // A null argument counts the same as none: the text stays empty, and Fire then calls the
        // operation with a null object.
        if (const Json* a = Optional(s, "argument"); a && !a->is_null()) {
            signal.argument = Text(*a, Join(w, "argument"));
        }
        track.signals.push_back(std::move(signal));
    }
    Reader::CheckOrder(track.signals, sw);
    out.signals.push_back(std::move(track));
}

// Documents handed to Register, by timeline name. They are kept as JSON and not as finished
// timelines, so Load reads them anew at each call.
struct Given {
    std::map<std::string, Json> docs;
};
RunLocal<Given> s_Given;
}  // namespace

// Builds a new Timeline at each call. On failure the half-filled one is dropped, error gets the
// source followed by the message, and the result is null. On success error is left as it was. The
// source is also kept in the timeline, for the messages written while it plays.
std::shared_ptr<Timeline> Timeline::FromJson(const Json& doc, const std::string& source, std::string& error) {
    auto tl = std::make_shared<Timeline>();
    tl->source = source;
    try {
        CheckObject(doc, {"duration", "tracks"}, "");
        Reader r;
        // Has to come before the tracks, because Reader::Time checks against it; read later, times
        // past the end would get through.
        if (const Json* d = Optional(doc, "duration")) {
            r.duration = Number(*d, "duration");
            if (!(r.duration > 0.0f)) Fail("duration", "must be above zero");
            r.durationGiven = true;
        }
        const Json& tracks = Array(Required(doc, "tracks", ""), "tracks");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const std::string where = Index("tracks", i);
            const Json& t = tracks[i];
            if (!t.is_object()) Fail(where, "expected a JSON object");
            std::string type = Text(Required(t, "type", where), Join(where, "type"));
            if (type == "Transform")
                ReadTransform(r, t, where, *tl);
            else if (type == "Activation")
                ReadActivation(r, t, where, *tl);
            else if (type == "Animator")
                ReadAnimator(r, t, where, *tl);
            else if (type == "Audio")
                ReadAudio(r, t, where, *tl);
            else if (type == "Parent")
                ReadParent(r, t, where, *tl);
            else if (type == "Field")
                ReadFields(r, t, where, *tl);
            else if (type == "Signal")
                ReadSignals(r, t, where, *tl);
            else
                Fail(Join(where, "type"),
                     "unknown track type '" + type +
                         "' (Transform, Activation, Animator, Audio, Parent, Field or Signal)");
        }
        // Without a given duration the timeline ends at the latest time in it: a curve with keys
        // at 0 and 2 and a signal at 3.5 make it 3.5. A given duration may be longer than that.
        tl->duration = r.durationGiven ? r.duration : r.lastTime;
    } catch (const Error& e) {
        error = source + ": " + e.what();
        return nullptr;
    }
    return tl;
}

// A registered document wins over an asset of the same name, whose file is then not opened.
// Callers share nothing: two loads of one name give two timelines.
std::shared_ptr<const Timeline> Timeline::Load(const std::string& name, std::string& error) {
    const std::string file = FileOf(name);
    if (name.empty()) {
        error = "no timeline named";
        return nullptr;
    }
    Given& given = s_Given;
    if (auto it = given.docs.find(name); it != given.docs.end()) return FromJson(it->second, file, error);
    const Json* doc = Assets::LoadJson(file, error);
    if (!doc) return nullptr;
    return FromJson(*doc, file, error);
}

// Stores a copy, replacing an earlier document of the same name. Mistakes in it show up at the
// next Load, and timelines that are already loaded do not change.
void Timeline::Register(const std::string& name, const Json& doc) {
    Given& given = s_Given;
    given.docs[name] = doc;
}
